// Scratch folders, environment variables for one test, and PNG and WAV files for the kit's tests.
#include "tests/sdl/test_files.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

ScratchFolder::ScratchFolder() {
  // mkdtemp overwrites the six X's in place, which is why the pattern is a mutable string; it
  // creates the folder with mode 0700.
  std::string pattern = (std::filesystem::temp_directory_path() / "kumorin-kit-XXXXXX").string();
  path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the folder is already gone or
  // was never made.
  std::filesystem::remove_all(path, ignored);
}

std::string ScratchFolder::PathOf(const std::string& name) const { return path + "/" + name; }

// name keeps the caller's pointer rather than a copy, so that string must outlive the object.
ScopedVariable::ScopedVariable(const char* variable, const char* value) : name(variable) {
  const char* old = std::getenv(variable);
  hadValue = old != nullptr;
  // Copied now, because the pointer getenv returned may no longer be valid after the setenv or
  // unsetenv below.
  oldValue = hadValue ? old : "";
  if (value != nullptr) {
    setenv(variable, value, 1);
  } else {
    unsetenv(variable);
  }
}

ScopedVariable::~ScopedVariable() {
  if (hadValue) {
    setenv(name, oldValue.c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// Each 0xAARRGGBB word is split into R, G, B and, with alpha, A bytes, the byte order that the
// simplified libpng API takes for these formats.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& argb,
                                    bool withAlpha) {
  const int channels = withAlpha ? 4 : 3;
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t p : argb) {
    pixels.push_back(static_cast<std::uint8_t>(p >> 16));
    pixels.push_back(static_cast<std::uint8_t>(p >> 8));
    pixels.push_back(static_cast<std::uint8_t>(p));
    if (withAlpha) {
      pixels.push_back(static_cast<std::uint8_t>(p >> 24));
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the size needed; the second writes into a
  // buffer of that size and sets size to the bytes used.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), width * channels, nullptr);
  std::vector<std::uint8_t> bytes(size);
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), width * channels,
                            nullptr);
  bytes.resize(size);
  png_image_free(&image);
  return bytes;
}

namespace {

void PutLittle(std::vector<std::uint8_t>* bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    bytes->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

void PutTag(std::vector<std::uint8_t>* bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) {
    bytes->push_back(static_cast<std::uint8_t>(tag[i]));
  }
}

}  // namespace

std::vector<std::uint8_t> MakeWav(int milliseconds) {
  constexpr std::uint32_t Rate = 22050;
  // For example, 100 ms gives 22050 * 100 / 1000 = 2205 samples.
  const std::uint32_t samples = Rate * static_cast<std::uint32_t>(milliseconds) / 1000;
  std::vector<std::uint8_t> bytes;
  PutTag(&bytes, "RIFF");
  // The RIFF size counts everything after these 8 bytes: 36 header bytes plus 2 bytes per sample,
  // so 4446 for 2205 samples.
  PutLittle(&bytes, 36 + samples * 2, 4);
  PutTag(&bytes, "WAVE");
  PutTag(&bytes, "fmt ");
  PutLittle(&bytes, 16, 4);
  PutLittle(&bytes, 1, 2);  // PCM
  PutLittle(&bytes, 1, 2);  // mono
  PutLittle(&bytes, Rate, 4);
  // The byte rate and block align follow from mono 16-bit: 2 bytes per frame.
  PutLittle(&bytes, Rate * 2, 4);
  PutLittle(&bytes, 2, 2);
  PutLittle(&bytes, 16, 2);
  PutTag(&bytes, "data");
  PutLittle(&bytes, samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    // The sign flips every 50 samples, a period of 100 samples, about 220 Hz at 22050 Hz; the low
    // two bytes of -8000 cast to 32 bits are its 16-bit two's complement.
    PutLittle(&bytes, (i / 50) % 2 == 0 ? 8000u : static_cast<std::uint32_t>(-8000), 2);
  }
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file != nullptr) {
    if (!bytes.empty()) {  // an empty vector's data() may be null, which fwrite must not get
      std::fwrite(bytes.data(), 1, bytes.size(), file);
    }
    std::fclose(file);
  }
}
