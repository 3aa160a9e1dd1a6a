// Reading and writing 8-bit RGBA PNG files with libpng, byte-for-byte reproducibly.
#include "png_io.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

// Closes the FILE on every return path, including the return after a libpng longjmp, because
// `file` owns it for the whole function.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WritePngRgba(const std::string& path, int width, int height,
                  const std::vector<uint8_t>& rgba) {
  // A size mismatch is rejected before any file is created; a 32 x 32 image needs exactly 4096
  // bytes.
  if (rgba.size() != static_cast<size_t>(width) * height * 4) {
    return false;
  }
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // The info struct is only created when the write struct exists. A null `info` covers both
  // failures, and destroying a null png pointer does nothing.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Row pointers point straight into the caller's buffer. The const_cast is there only because
  // libpng's row type is non-const; writing only reads the rows.
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]);
  }
  // libpng reports errors by longjmp back to this point with a nonzero value. Any error in the
  // calls below lands here, frees both structs and returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  // The identity transform writes the rows as given: 8 bits per channel, top row first.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, PngImage& out) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Width, height, colour type and bit depth are recorded as stored in the file, before any
  // transform changes what libpng reports.
  out.Width = static_cast<int>(png_get_image_width(png, info));
  out.Height = static_cast<int>(png_get_image_height(png, info));
  out.ColourType = png_get_color_type(png, info);
  out.BitDepth = png_get_bit_depth(png, info);
  // Palette and low-bit grey are expanded to 8 bits, with tRNS becoming alpha. 16-bit channels
  // drop to 8, grey becomes RGB, and 0xFF alpha is added after the colour where none exists. Every
  // pixel ends as 4 bytes.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Must come after the transforms are set, so the row layout libpng reports matches the RGBA rows
  // filled below.
  png_read_update_info(png, info);
  out.Rgba.assign(static_cast<size_t>(out.Width) * out.Height * 4, 0);
  std::vector<png_bytep> rows(out.Height);
  for (int y = 0; y < out.Height; ++y) {
    rows[y] = &out.Rgba[static_cast<size_t>(y) * out.Width * 4];
  }
  png_read_image(png, rows.data());
  // Reads the chunks after the image data; passing nullptr discards them.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
