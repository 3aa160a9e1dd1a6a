// Reading and writing 8-bit RGBA PNG files with libpng, byte-for-byte reproducibly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int width = 0;
  int height = 0;
  int colourType = -1;  // as stored in the file's header
  int bitDepth = 0;
  std::vector<uint8_t> rgba;  // expanded to 8-bit RGBA, row-major, top row first
};

// Fixed compression level and filters, and no time or text chunks, so equal pixels give equal
// bytes.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
bool ReadPng(const std::string& path, PngImage& out);
