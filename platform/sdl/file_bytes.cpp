// Reading a whole asset file into memory, with a limit on its size.
#include "platform/sdl/file_bytes.h"

#include <cstdio>

bool ReadFileBytes(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  if (path == nullptr) {
    return false;
  }
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    return false;
  }
  std::uint8_t chunk[65536];
  std::size_t got = 0;
  bool tooLarge = false;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    if (bytes->size() + got > maxBytes) {
      tooLarge = true;
      break;
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  std::fclose(file);
  if (tooLarge) {
    bytes->clear();
  }
  return !tooLarge;
}
