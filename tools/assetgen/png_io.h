// Reading and writing 8-bit RGBA PNG files with libpng, byte-for-byte reproducibly.
#ifndef KUMORIN_TOOLS_ASSETGEN_PNG_IO_H
#define KUMORIN_TOOLS_ASSETGEN_PNG_IO_H

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int Width = 0;
  int Height = 0;
  int ColourType = -1;  // as stored in the file's header
  int BitDepth = 0;
  std::vector<uint8_t> Rgba;  // expanded to 8-bit RGBA, row-major, top row first
};

// Fixed compression level and filters, and no time or text chunks, so equal pixels give equal
// bytes.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
bool ReadPng(const std::string& path, PngImage& out);

#endif
