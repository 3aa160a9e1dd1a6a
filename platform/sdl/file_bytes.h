// Reading a whole asset file into memory, with a limit on its size.
#ifndef KUMORIN_PLATFORM_SDL_FILE_BYTES_H
#define KUMORIN_PLATFORM_SDL_FILE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Fills bytes with the file's contents; false when it cannot be opened or is larger than maxBytes.
bool ReadFileBytes(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes);

#endif
