// The PNG decoder on good, truncated, corrupt and oversized files made in the test.
#include "platform/sdl/png_decode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/sdl/test_files.h"

namespace {

// Pixels are 0xAARRGGBB: 0xFF102030 decodes to the RGBA bytes 10 20 30 FF, and the third pixel is
// fully transparent.
const std::vector<std::uint32_t> TwoByTwo = {0xFF102030, 0x80405060, 0x00708090, 0xFFFFFFFF};

// Rewrites the IHDR's width and height, with a correct CRC so that only the size is wrong.
std::vector<std::uint8_t> WithHeaderSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                         std::uint32_t height) {
  // Writes the value big-endian, as PNG stores its integers: 5000 becomes 00 00 13 88.
  auto put = [&png](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
  };
  // After the 8-byte signature and the 4-byte length and type, width lies at 16 and height at 20.
  // The CRC at 29 covers the type and the 13 data bytes, that is, the 17 bytes from offset 12.
  put(16, width);
  put(20, height);
  put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

TEST(PngDecode, KeepsPixelsAndAlphaOfAnRgbaFile) {
  const std::vector<std::uint8_t> png = EncodePng(2, 2, TwoByTwo, true);
  DecodedImage image;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), &image));
  EXPECT_EQ(image.Width, 2);
  EXPECT_EQ(image.Height, 2);
  EXPECT_TRUE(image.HasAlpha);
  const std::vector<std::uint8_t> expected = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80,
                                              0x70, 0x80, 0x90, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(image.Rgba, expected);
}

// Encoded without alpha, the transparent third pixel keeps its colour 0x70 but reads back with
// alpha 0xFF.
TEST(PngDecode, AnRgbFileHasNoAlphaAndOpaquePixels) {
  const std::vector<std::uint8_t> png = EncodePng(2, 2, TwoByTwo, false);
  DecodedImage image;
  ASSERT_TRUE(DecodePng(png.data(), png.size(), &image));
  EXPECT_FALSE(image.HasAlpha);
  EXPECT_EQ(image.Rgba[8], 0x70);
  EXPECT_EQ(image.Rgba[11], 0xFF);
}

// Every file must be refused and leave Rgba empty. The size cases carry a correct CRC, so only the
// size or the missing pixel data can make them fail.
TEST(PngDecode, RefusesEveryDamagedFile) {
  const std::vector<std::uint8_t> good = EncodePng(2, 2, TwoByTwo, true);
  std::vector<std::uint8_t> badCrc = good;
  badCrc[good.size() / 2] ^= 0x55;
  std::vector<std::uint8_t> notPng = good;
  notPng[1] = 'X';
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"signature only", {good.begin(), good.begin() + 8}},
      {"cut in the header", {good.begin(), good.begin() + 20}},
      {"cut in the data", {good.begin(), good.begin() + static_cast<long>(good.size()) - 20}},
      {"last byte missing", {good.begin(), good.end() - 1}},
      {"flipped data byte", badCrc},
      {"wrong signature", notPng},
      {"100000 x 100000 header", WithHeaderSize(good, 100000, 100000)},
      {"zero width", WithHeaderSize(good, 0, 2)},
      {"2^31 - 1 square", WithHeaderSize(good, 0x7FFFFFFF, 0x7FFFFFFF)},
      {"5000 wide, little data", WithHeaderSize(good, 5000, 2)},
      {"4000 x 4000, little data", WithHeaderSize(good, 4000, 4000)},
  };
  for (const Case& c : cases) {
    DecodedImage image;
    EXPECT_FALSE(DecodePng(c.bytes.data(), c.bytes.size(), &image)) << c.name;
    EXPECT_TRUE(image.Rgba.empty()) << c.name;
  }
}

// DecodePngFile must refuse a file that is not a PNG, a missing path, a folder and a null path.
TEST(PngDecode, ReadsFilesAndRefusesMissingOnes) {
  ScratchFolder folder;
  WriteFile(folder.PathOf("good.png"), EncodePng(2, 2, TwoByTwo, true));
  WriteFile(folder.PathOf("text.png"), {'h', 'e', 'l', 'l', 'o'});
  DecodedImage image;
  EXPECT_TRUE(DecodePngFile(folder.PathOf("good.png").c_str(), &image));
  EXPECT_FALSE(DecodePngFile(folder.PathOf("text.png").c_str(), &image));
  EXPECT_FALSE(DecodePngFile(folder.PathOf("missing.png").c_str(), &image));
  EXPECT_FALSE(DecodePngFile(folder.path.c_str(), &image));  // a folder, not a file
  EXPECT_FALSE(DecodePngFile(nullptr, &image));
}

}  // namespace
