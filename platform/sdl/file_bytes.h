// Reading a whole asset file into memory through the file layer, with a limit on its size.
#ifndef KUMORIN_PLATFORM_SDL_FILE_BYTES_H
#define KUMORIN_PLATFORM_SDL_FILE_BYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

// What a whole-file read came to.
enum FileBytesResult {
  FileBytesRead = 0,
  FileBytesUnopened,    // missing, or it could not be opened (no permission, ...)
  FileBytesNotRegular,  // a folder, FIFO, device or socket, or a link to one: never read
  FileBytesTooLarge,    // more than maxBytes
  FileBytesUnreadable   // a read failed
};

// Fills bytes with the contents of the regular file at path, following links; on any other result
// bytes is left empty. Opening never blocks, and the file is read through what was opened.
FileBytesResult ReadFileBytes(const char* path, std::size_t maxBytes,
                              std::vector<std::uint8_t>* bytes);

#endif
