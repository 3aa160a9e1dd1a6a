// PNG decoding into plain RGBA pixels, with no window or SDL involved.
#ifndef KUMORIN_PLATFORM_SDL_PNG_DECODE_H
#define KUMORIN_PLATFORM_SDL_PNG_DECODE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/file_bytes.h"

// Larger images are refused before any pixel memory is taken.
constexpr int PngMaxSide = 4096;
// Files larger than this are refused before they are read.
constexpr std::size_t PngMaxFileBytes = 64u * 1024u * 1024u;

struct DecodedImage {
  int Width = 0;
  int Height = 0;
  bool HasAlpha = false;           // an alpha channel or a transparency chunk in the file
  std::vector<std::uint8_t> Rgba;  // width * height * 4 bytes, row-major, top row first
};

// Decodes a whole PNG held in memory. True on success; on failure out is left empty.
bool DecodePng(const std::uint8_t* bytes, std::size_t size, DecodedImage* out);
// Reads and decodes a PNG file. True on success; on failure out is left empty. read, when given,
// says how far reading got: FileBytesRead when the file was read whole but does not decode.
bool DecodePngFile(const char* path, DecodedImage* out, FileBytesResult* read = nullptr);

#endif
