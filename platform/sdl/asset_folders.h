// Noticing, once per folder, that the folder an asset is loaded from is missing.
#ifndef KUMORIN_PLATFORM_SDL_ASSET_FOLDERS_H
#define KUMORIN_PLATFORM_SDL_ASSET_FOLDERS_H

#include <set>
#include <string>

// The line telling the player that the folder of assetPath is missing, with the absolute path
// looked at; empty when it is there, when the path names no folder, or when checked is already
// holding that folder. Every folder looked at goes into checked.
std::string MissingAssetFolderLine(const char* assetPath, std::set<std::string>* checked);

#endif
