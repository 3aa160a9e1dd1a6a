// PNG decoding with libpng, from memory or a file, into RGBA pixels.
#include "platform/sdl/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/sdl/file_bytes.h"

namespace {

struct PngSource {
  const std::uint8_t* Bytes;
  std::size_t Size;
  std::size_t Offset;
};

// Everything that must outlive a longjmp out of libpng lives here, in the caller's frame.
struct PngWork {
  PngSource Source;
  DecodedImage* Out;
  std::vector<png_bytep> Rows;
};

void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
  PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->Size - source->Offset) {
    png_error(png, "truncated");
  }
  std::memcpy(data, source->Bytes + source->Offset, length);
  source->Offset += length;
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng's own handler prints every error; the caller names the file instead, in its own words.
// An error handler must not return, so this one goes straight back to DecodeWithLibpng's setjmp.
[[noreturn]] void LeaveQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void RequestRgba(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// Only plain locals and the work record are touched after setjmp, so a longjmp back here from
// libpng's error handler leaves nothing behind but what the caller frees.
bool DecodeWithLibpng(png_structp png, png_infop info, PngWork* work) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_user_limits(png, PngMaxSide, PngMaxSide);
  png_set_read_fn(png, &work->Source, ReadFromSource);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colourType = png_get_color_type(png, info);
  work->Out->HasAlpha =
      (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  RequestRgba(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    return false;
  }
  work->Out->Width = static_cast<int>(width);
  work->Out->Height = static_cast<int>(height);
  work->Out->Rgba.resize(static_cast<std::size_t>(width) * height * 4);
  work->Rows.resize(height);
  for (png_uint_32 row = 0; row < height; ++row) {
    work->Rows[row] = work->Out->Rgba.data() + static_cast<std::size_t>(row) * width * 4;
  }
  png_read_image(png, work->Rows.data());
  png_read_end(png, nullptr);
  return true;
}

void ClearImage(DecodedImage* out) {
  out->Width = 0;
  out->Height = 0;
  out->HasAlpha = false;
  out->Rgba.clear();
  out->Rgba.shrink_to_fit();
}

}  // namespace

bool DecodePng(const std::uint8_t* bytes, std::size_t size, DecodedImage* out) {
  ClearImage(out);
  if (bytes == nullptr || size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
    return false;
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveQuietly, IgnoreWarning);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngWork work{{bytes, size, 0}, out, {}};
  const bool decoded = DecodeWithLibpng(png, info, &work);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded) {
    ClearImage(out);
  }
  return decoded;
}

bool DecodePngFile(const char* path, DecodedImage* out, FileBytesResult* read) {
  ClearImage(out);
  std::vector<std::uint8_t> bytes;
  const FileBytesResult result = ReadFileBytes(path, PngMaxFileBytes, &bytes);
  if (read != nullptr) {
    *read = result;
  }
  return result == FileBytesRead && DecodePng(bytes.data(), bytes.size(), out);
}
