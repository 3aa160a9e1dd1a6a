// Fuzz target: any bytes through the kit's PNG decoder, which must refuse or give whole pixels.
#include <cstdint>
#include <cstdlib>

#include "platform/sdl/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodedImage image;
  const bool decoded = DecodePng(data, size, &image);
  if (!decoded) {
    if (image.width != 0 || image.height != 0 || !image.rgba.empty()) {
      std::abort();
    }
    return 0;
  }
  const bool sizeInRange = image.width > 0 && image.height > 0 && image.width <= PngMaxSide &&
                           image.height <= PngMaxSide;
  if (!sizeInRange ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    std::abort();
  }
  // Reading every pixel lets the sanitizers see any byte the decoder left unwritten or short.
  unsigned sum = 0;
  for (std::uint8_t byte : image.rgba) {
    sum += byte;
  }
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
