// The check that an asset's folder exists, made the first time an asset is loaded from it.
#include "platform/sdl/asset_folders.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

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
  const fs::path lookedAt = fs::absolute(folder, error).lexically_normal();
  return "the folder \"" + folder.string() + "\" is missing (looked for " + lookedAt.string() +
         "); the game runs without its files";
}
