// Fuzz target: any bytes through the kit's PNG decoder, which must refuse or give whole pixels.
#include <cstdint>
#include <cstdlib>

#include "platform/sdl/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodedImage image;
  const bool decoded = DecodePng(data, size, &image);
  if (!decoded) {
    if (image.Width != 0 || image.Height != 0 || !image.Rgba.empty()) {
      std::abort();
    }
    return 0;
  }
  const bool sizeInRange = image.Width > 0 && image.Height > 0 && image.Width <= PngMaxSide &&
                           image.Height <= PngMaxSide;
  if (!sizeInRange ||
      image.Rgba.size() != static_cast<std::size_t>(image.Width) * image.Height * 4) {
    std::abort();
  }
  // Reading every pixel lets the sanitizers see any byte the decoder left unwritten or short.
  unsigned sum = 0;
  for (std::uint8_t byte : image.Rgba) {
    sum += byte;
  }
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
