// Drawing rules of the kit on its own picture: blending, transparency, scale, clipping, cells.
#include <gtest/gtest.h>

#include <climits>

#include "platform/kit.h"
#include "platform/sdl/kit_internal.h"
#include "tests/sdl/test_files.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFFFF;

// Reads the kit's picture row by row, PictureWidth pixels per row, and masks off the alpha byte so
// that checks compare colour only.
std::uint32_t PixelAt(int x, int y) { return KitPicture().Pixels[y * PictureWidth + x] & 0xFFFFFF; }

class Drawing : public ::testing::Test {
 protected:
  // The kit's colour scale, blend state and picture carry over between calls, so each test starts
  // from full scale, no blending and a cleared picture.
  void SetUp() override {
    SetDrawColourScale(255, 255, 255);
    SetBlendState(BlendNone, 0);
    ClearDrawTarget();
  }
  // Loads an image made of the given pixels; withAlpha false stores it without an alpha channel.
  int Load(int width, int height, const std::vector<std::uint32_t>& argb, bool withAlpha) {
    // The counter gives every image in a test its own file name, so a load never reuses an earlier
    // path.
    const std::string path = folder.PathOf("image" + std::to_string(++made) + ".png");
    WriteFile(path, EncodePng(width, height, argb, withAlpha));
    return LoadImageHandle(path.c_str());
  }
  // Sixteen opaque draws of a 1 x 1 white image cover the top-left 4 x 4 pixels, a known
  // background for the blending checks.
  void PaintWhite() {
    const int white = Load(1, 1, {White}, false);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        DrawImageAt(x, y, white, 0);
      }
    }
  }
  ScratchFolder folder;
  int made = 0;
};

// Checks the three colour bytes (shifts 0, 8, 16) one by one within 1, so rounding in blending
// passes; the alpha byte is ignored.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, const char* what) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    EXPECT_NEAR(a, e, 1) << what << std::hex << ": got " << actual << ", expected " << expected;
  }
}

TEST_F(Drawing, TransparentDrawBlendsByAlphaOrLeavesOutBlack) {
  PaintWhite();
  const int withAlpha = Load(3, 1, {0xFF0000FF, 0x80FF0000, 0x00000000}, true);
  const int withoutAlpha = Load(2, 1, {0xFF000000, 0xFF00FF00}, false);
  DrawImageAt(0, 0, withAlpha, 1);
  DrawImageAt(0, 1, withoutAlpha, 1);
  ExpectNear(PixelAt(0, 0), 0x0000FF, "opaque pixel");
  // Alpha 0x80 is about half: red stays 0xFF, while green and blue keep about 255 * (1 - 128/255),
  // roughly 127, which is 0x7F.
  ExpectNear(PixelAt(1, 0), 0xFF7F7F, "half-transparent red over white");
  ExpectNear(PixelAt(2, 0), 0xFFFFFF, "fully transparent pixel");
  // A transparent draw of an image without alpha leaves its black pixels out, so the white below
  // stays.
  ExpectNear(PixelAt(0, 1), 0xFFFFFF, "black of an image without alpha");
  ExpectNear(PixelAt(1, 1), 0x00FF00, "colour of an image without alpha");
}

TEST_F(Drawing, OpaqueDrawOverwritesEveryPixel) {
  PaintWhite();
  // The last argument 0 copies every pixel's colour whatever its alpha, so the alpha-0 pixel still
  // shows 0x102030.
  DrawImageAt(0, 0, Load(2, 1, {0x00102030, 0x80000000}, true), 0);
  DrawImageAt(0, 1, Load(1, 1, {0xFF000000}, false), 0);
  ExpectNear(PixelAt(0, 0), 0x102030, "alpha 0 pixel");
  EXPECT_EQ(KitPicture().Pixels[0] >> 24, 0xFFu) << "the picture itself stays opaque";
  ExpectNear(PixelAt(1, 0), 0x000000, "half alpha black");
  ExpectNear(PixelAt(0, 1), 0x000000, "black without alpha");
}

TEST_F(Drawing, ColourScaleAndBlendAmountMultiplyAndClamp) {
  const int white = Load(1, 1, {White}, false);
  const int halfWhite = Load(1, 1, {0x80FFFFFF}, true);
  // Red 255 * 128/255 gives 0x80, 300 is clamped to 255 and -5 to 0, which gives 0x80FF00.
  SetDrawColourScale(128, 300, -5);
  DrawImageAt(0, 0, white, 1);
  SetDrawColourScale(255, 255, 255);
  // No white is painted in this test, so blends land on the cleared black picture.
  SetBlendState(BlendAlpha, 128);
  DrawImageAt(1, 0, white, 1);
  DrawImageAt(2, 0, halfWhite, 1);
  SetBlendState(BlendAlpha, 999);
  DrawImageAt(3, 0, halfWhite, 1);
  SetBlendState(BlendAlpha, -20);
  DrawImageAt(4, 0, white, 1);
  SetBlendState(BlendNone, 0);
  DrawImageAt(5, 0, halfWhite, 1);
  ExpectNear(PixelAt(0, 0), 0x80FF00, "scale 128, 300, -5");
  ExpectNear(PixelAt(1, 0), 0x808080, "blend 128 on an opaque image");
  // Blend amount 128 times alpha 128 is about a quarter: 255 / 4, roughly 0x40.
  ExpectNear(PixelAt(2, 0), 0x404040, "blend 128 on alpha 128");
  ExpectNear(PixelAt(3, 0), 0x808080, "blend clamped to 255");
  ExpectNear(PixelAt(4, 0), 0x000000, "blend clamped to 0");
  ExpectNear(PixelAt(5, 0), 0x808080, "blend off again");
}

TEST_F(Drawing, ClipsAtEveryEdge) {
  std::vector<std::uint32_t> block(16, 0xFFFF0000);
  const int image = Load(4, 4, block, false);
  struct Case {
    int x, y;
    int paintedX, paintedY;  // one pixel that must be painted, -1 when none
  } cases[] = {{-2, -2, 1, 1},  {638, 478, 639, 479}, {-3, 200, 0, 200}, {637, -3, 639, 0},
               {-4, 0, -1, -1}, {640, 0, -1, -1},     {0, 480, -1, -1},  {-100000, 5, -1, -1}};
  for (const Case& c : cases) {
    ClearDrawTarget();
    // A draw that lands wholly or partly off the picture still returns 0.
    EXPECT_EQ(DrawImageAt(c.x, c.y, image, 1), 0);
    long long painted = 0;
    for (std::uint32_t p : KitPicture().Pixels) {
      // Counts pixels whose colour is not black, the colour the clear leaves.
      painted += (p & 0xFFFFFF) != 0;
    }
    // The overlap of the 4 x 4 block with the 640 x 480 picture: at (638, 478) it is (640 - 638) *
    // (480 - 478) = 4, and at (-3, 200) it is (1 - 0) * (204 - 200) = 4.
    const long long wanted = c.paintedX < 0 ? 0
                                            : (std::min(c.x + 4, 640) - std::max(c.x, 0)) *
                                                  (std::min(c.y + 4, 480) - std::max(c.y, 0));
    EXPECT_EQ(painted, wanted) << c.x << "," << c.y;
    if (c.paintedX >= 0) {
      EXPECT_EQ(PixelAt(c.paintedX, c.paintedY), 0xFF0000u) << c.x << "," << c.y;
    }
  }
}

TEST_F(Drawing, FailedLoadsGiveHandlesThatDrawNothing) {
  PaintWhite();
  const std::string corrupt = folder.PathOf("corrupt.png");
  // A PNG signature followed by only the first chunk's length, so decoding must fail.
  WriteFile(corrupt, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
  EXPECT_EQ(LoadImageHandle(folder.PathOf("missing.png").c_str()), -1);
  EXPECT_EQ(LoadImageHandle(corrupt.c_str()), -1);
  EXPECT_EQ(DrawImageAt(0, 0, -1, 1), -1);
  // A handle far beyond any loaded image also draws nothing and returns -1.
  EXPECT_EQ(DrawImageAt(0, 0, 1 << 20, 0), -1);
  EXPECT_EQ(PixelAt(0, 0), 0xFFFFFFu);
}

TEST_F(Drawing, CellsAreCutRowByRowFromTheTop) {
  // A 3 x 2 sheet of 1 x 1 cells, blue value = cell number.
  const std::string sheet = folder.PathOf("sheet.png");
  WriteFile(
      sheet,
      EncodePng(3, 2, {0xFF000000, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005},
                true));
  int handles[5];
  // Cells are cut across each row first: cell 3 is the first pixel of the second row, and with a
  // count of 5 the sixth cell is left uncut.
  ASSERT_EQ(LoadImageCells(sheet.c_str(), 5, 3, 2, 1, 1, handles), 0);
  for (int i = 0; i < 5; ++i) {
    DrawImageAt(i, 0, handles[i], 0);
    EXPECT_EQ(PixelAt(i, 0), static_cast<std::uint32_t>(i)) << "cell " << i;
  }
  struct Case {
    const char* name;
    const char* path;
    int count, across, down, width, height;
  } failures[] = {{"more cells than the grid", sheet.c_str(), 7, 3, 2, 1, 1},
                  {"a huge grid, cells past the edge", sheet.c_str(), 4, 100000, 100000, 1, 1},
                  {"cells beyond the image", sheet.c_str(), 4, 2, 2, 2, 2},
                  {"missing file", "no/such.png", 2, 2, 1, 1, 1}};
  for (const Case& c : failures) {
    // Filled with 7 so that the checks below see every requested handle set to -1 when the cut
    // fails.
    int cut[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(LoadImageCells(c.path, c.count, c.across, c.down, c.width, c.height, cut), -1)
        << c.name;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(cut[i], -1) << c.name << " cell " << i;
    }
  }
}

}  // namespace
