// The lines that tell the player about assets: a missing folder, a file that is not a regular one,
// an image that does not decode.
#ifndef KUMORIN_PLATFORM_SDL_ASSET_LINES_H
#define KUMORIN_PLATFORM_SDL_ASSET_LINES_H

#include <set>
#include <string>

// The line telling the player that the folder of assetPath is missing, with the absolute path
// looked at; empty when it is there, when the path names no folder, or when checked is already
// holding that folder. Every folder looked at goes into checked.
std::string MissingAssetFolderLine(const char* assetPath, std::set<std::string>* checked);
// The line naming an asset that is a folder, FIFO, device or socket, which counts as missing.
std::string NotRegularAssetLine(const char* assetPath);
// The line naming an image file that was read but does not decode.
std::string BadImageLine(const char* assetPath);

#endif
