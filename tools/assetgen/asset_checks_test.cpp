// Checks on the committed images and sounds that hold whatever draws them: sizes, alpha, formats.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "png_io.h"

namespace {

const std::string kRepo = KUMORIN_REPO_DIR;

struct ImageSize {
  const char* name;
  int width, height;
  bool opaque;
};

const ImageSize kImages[] = {
    {"block-face", 32, 32, true},   {"stage", 640, 480, true},     {"block-clear", 256, 32, true},
    {"line", 356, 8, false},        {"cursor", 32, 32, false},     {"s_setu", 240, 32, false},
    {"mshutter_L", 98, 198, true},  {"mshutter_R", 98, 198, true}, {"title", 640, 480, true},
    {"select", 640, 480, true},     {"select2", 640, 480, true},   {"manual", 640, 480, true},
    {"scoreboard", 640, 480, true}, {"shutter", 640, 240, false},  {"shutter2", 640, 240, false},
    {"kousin", 160, 32, false},     {"zan", 96, 32, false},        {"f_setu", 320, 128, false},
    {"m_setu", 320, 128, false},    {"y_setu", 320, 128, false},   {"sk", 320, 272, false},
    {"sk_c", 320, 272, false},      {"Texit", 320, 32, false},     {"Tscore", 320, 32, false},
    {"Tstart", 320, 32, false},     {"fu", 96, 32, false},         {"mu", 96, 32, false},
    {"ya", 96, 32, false},          {"de", 96, 32, false},         {"Z", 64, 64, false},
    {"number", 160, 32, false},
};

PngImage LoadImage(const std::string& name) {
  PngImage png;
  EXPECT_TRUE(ReadPng(kRepo + "/image/" + name + ".png", png)) << name;
  return png;
}

int AlphaAt(const PngImage& png, int x, int y) {
  return png.rgba[(static_cast<size_t>(y) * png.width + x) * 4 + 3];
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.insert(name);
      }
    }
    closedir(d);
  }
  return names;
}

TEST(AssetImages, FolderHoldsExactlyTheThirtyOneFiles) {
  std::set<std::string> expected;
  for (const ImageSize& image : kImages) {
    expected.insert(std::string(image.name) + ".png");
  }
  EXPECT_EQ(FilesIn(kRepo + "/image"), expected);
}

TEST(AssetImages, SizeAndRgbaFormat) {
  for (const ImageSize& image : kImages) {
    const PngImage png = LoadImage(image.name);
    EXPECT_EQ(png.width, image.width) << image.name;
    EXPECT_EQ(png.height, image.height) << image.name;
    EXPECT_EQ(png.colourType, 6) << image.name << " must be RGBA";
    EXPECT_EQ(png.bitDepth, 8) << image.name;
  }
}

TEST(AssetImages, OpaqueSetHasNoTransparentPixel) {
  for (const ImageSize& image : kImages) {
    if (!image.opaque) {
      continue;
    }
    const PngImage png = LoadImage(image.name);
    int seeThrough = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        seeThrough += AlphaAt(png, x, y) != 255 ? 1 : 0;
      }
    }
    EXPECT_EQ(seeThrough, 0) << image.name;
  }
}

// The big shutters are clear exactly where the small pieces must show, solid everywhere else.
TEST(AssetImages, ShutterWindowsAreExact) {
  struct Window {
    const char* name;
    int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
  };
  for (const Window& w :
       {Window{"shutter", 222, 160, 414, 240}, Window{"shutter2", 222, 0, 414, 112}}) {
    const PngImage png = LoadImage(w.name);
    int wrong = 0;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < png.width; ++x) {
        const bool inWindow = x >= w.x0 && x < w.x1 && y >= w.y0 && y < w.y1;
        wrong += AlphaAt(png, x, y) != (inWindow ? 0 : 255) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << w.name;
  }
}

// The kit drops pure black from images drawn with transparency, so no visible pixel may be black.
TEST(AssetImages, NoVisiblePureBlack) {
  for (const ImageSize& image : kImages) {
    const PngImage png = LoadImage(image.name);
    int black = 0;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
      black +=
          png.rgba[i] == 0 && png.rgba[i + 1] == 0 && png.rgba[i + 2] == 0 && png.rgba[i + 3] > 0;
    }
    EXPECT_EQ(black, 0) << image.name;
  }
}

TEST(AssetImages, EachDigitStaysInsideItsOwnCell) {
  const PngImage png = LoadImage("number");
  ASSERT_EQ(png.width, 160);
  for (int d = 0; d < 10; ++d) {
    int inkLeft = 16;
    int inkRight = -1;
    for (int y = 0; y < png.height; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (AlphaAt(png, 16 * d + x, y) > 0) {
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x);
        }
      }
    }
    ASSERT_GE(inkRight, 0) << "digit " << d << " has no ink";
    // A clear column on both sides keeps neighbouring digits from touching.
    EXPECT_GE(inkLeft, 1) << "digit " << d;
    EXPECT_LE(inkRight, 14) << "digit " << d;
    EXPECT_LE(std::abs(inkLeft - (15 - inkRight)), 1) << "digit " << d << " is off centre";
  }
}

// The stroke's top row is the danger line's own y, so both stroke rows are solid end to end.
TEST(AssetImages, DangerLineStrokeIsSolid) {
  const PngImage png = LoadImage("line");
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < png.width; ++x) {
      ASSERT_EQ(AlphaAt(png, x, y), 255) << "x " << x << " y " << y;
    }
  }
}

struct WavInfo {
  bool ok = false;
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  std::vector<int16_t> samples;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = (v << 8) | b[at + i];
  }
  return v;
}

WavInfo ReadWav(const std::string& path) {
  WavInfo info;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    return info;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::fclose(f);
  if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt " ||
      std::string(bytes.begin() + 36, bytes.begin() + 40) != "data" ||
      Le(bytes, 4, 4) != bytes.size() - 8 || Le(bytes, 40, 4) != bytes.size() - 44) {
    return info;
  }
  info.format = static_cast<int>(Le(bytes, 20, 2));
  info.channels = static_cast<int>(Le(bytes, 22, 2));
  info.rate = Le(bytes, 24, 4);
  info.bits = static_cast<int>(Le(bytes, 34, 2));
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    info.samples.push_back(static_cast<int16_t>(Le(bytes, i, 2)));
  }
  info.ok = true;
  return info;
}

TEST(AssetSounds, FormatLengthEndsAndPeak) {
  struct Sound {
    const char* file;
    double lengthMs;
    double peak;
  };
  const Sound sounds[] = {
      {"cursor33.wav", 50, 0.35},
      {"fall06.wav", 200, 0.45},
      {"se_hibikinomori_se_finger01.wav", 35, 0.30},
      {"se_hibikinomori_se_sound11.wav", 70, 0.35},
      {"se_hibikinomori_system49.wav", 300, 0.40},
      {"goro05.wav", 600, 0.60},
      {"se_hibikinomori_se_door02.wav", 200, 0.50},
      {"se_hibikinomori_onepoint03.wav", 450, 0.50},
  };
  std::set<std::string> expected;
  for (const Sound& s : sounds) {
    expected.insert(s.file);
    const WavInfo wav = ReadWav(kRepo + "/sound/" + s.file);
    ASSERT_TRUE(wav.ok) << s.file << " is not a canonical PCM WAV";
    EXPECT_EQ(wav.format, 1) << s.file;
    EXPECT_EQ(wav.channels, 1) << s.file;
    EXPECT_EQ(wav.rate, 44100u) << s.file;
    EXPECT_EQ(wav.bits, 16) << s.file;
    ASSERT_FALSE(wav.samples.empty()) << s.file;
    EXPECT_NEAR(wav.samples.size() * 1000.0 / 44100.0, s.lengthMs, 1.0) << s.file;
    EXPECT_EQ(wav.samples.front(), 0) << s.file;
    EXPECT_EQ(wav.samples.back(), 0) << s.file;
    int peak = 0;
    for (int16_t v : wav.samples) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_NEAR(peak / 32767.0, s.peak, s.peak * 0.01) << s.file;
  }
  EXPECT_EQ(FilesIn(kRepo + "/sound"), expected);
}

}  // namespace
