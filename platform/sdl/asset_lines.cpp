// The lines that tell the player about assets: a missing folder, a file that is not a regular one,
// an image that does not decode.
#include "platform/sdl/asset_lines.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Where a name the game gave leads from the working folder, which the player may not know.
std::string AbsoluteOf(const fs::path& path) {
  std::error_code error;
  return fs::absolute(path, error).lexically_normal().string();
}

std::string PathOf(const char* assetPath) { return assetPath == nullptr ? "" : assetPath; }

}  // namespace

std::string MissingAssetFolderLine(const char* assetPath, std::set<std::string>* checked) {
  if (assetPath == nullptr) {
    return "";
  }
  const fs::path folder = fs::path(assetPath).parent_path();
  if (folder.empty() || !checked->insert(folder.string()).second) {
    return "";
  }
  std::error_code error;
  if (fs::is_directory(folder, error)) {
    return "";
  }
  return "the folder \"" + folder.string() + "\" is missing (looked for " + AbsoluteOf(folder) +
         "); the game runs without its files";
}

std::string NotRegularAssetLine(const char* assetPath) {
  const std::string path = PathOf(assetPath);
  return "the file \"" + path + "\" is not a regular file (looked at " + AbsoluteOf(path) +
         "); the game runs without it";
}

std::string BadImageLine(const char* assetPath) {
  const std::string path = PathOf(assetPath);
  return "the image \"" + path + "\" is damaged or not a PNG (looked at " + AbsoluteOf(path) +
         "); the game runs without it";
}
