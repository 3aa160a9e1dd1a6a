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

const std::string RepoDir = KUMORIN_REPO_DIR;

struct ImageSize {
  const char* Name;
  int Width, Height;
  bool Opaque;
};

const ImageSize Images[] = {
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
  EXPECT_TRUE(ReadPng(RepoDir + "/image/" + name + ".png", png)) << name;
  return png;
}

int AlphaAt(const PngImage& png, int x, int y) {
  return png.Rgba[(static_cast<size_t>(y) * png.Width + x) * 4 + 3];
}

uint32_t RgbaAt(const PngImage& png, int x, int y) {
  const uint8_t* p = &png.Rgba[(static_cast<size_t>(y) * png.Width + x) * 4];
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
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
  for (const ImageSize& image : Images) {
    expected.insert(std::string(image.Name) + ".png");
  }
  EXPECT_EQ(FilesIn(RepoDir + "/image"), expected);
}

TEST(AssetImages, SizeAndRgbaFormat) {
  for (const ImageSize& image : Images) {
    const PngImage png = LoadImage(image.Name);
    EXPECT_EQ(png.Width, image.Width) << image.Name;
    EXPECT_EQ(png.Height, image.Height) << image.Name;
    EXPECT_EQ(png.ColourType, 6) << image.Name << " must be RGBA";
    EXPECT_EQ(png.BitDepth, 8) << image.Name;
  }
}

TEST(AssetImages, OpaqueSetHasNoTransparentPixel) {
  for (const ImageSize& image : Images) {
    if (!image.Opaque) {
      continue;
    }
    const PngImage png = LoadImage(image.Name);
    int seeThrough = 0;
    for (int y = 0; y < png.Height; ++y) {
      for (int x = 0; x < png.Width; ++x) {
        seeThrough += AlphaAt(png, x, y) != 255 ? 1 : 0;
      }
    }
    EXPECT_EQ(seeThrough, 0) << image.Name;
  }
}

// The big shutters are clear exactly where the small pieces must show, solid everywhere else.
TEST(AssetImages, ShutterWindowsAreExact) {
  struct Window {
    const char* Name;
    int X0, Y0, X1, Y1;  // [X0, X1) x [Y0, Y1)
  };
  for (const Window& w :
       {Window{"shutter", 222, 160, 414, 240}, Window{"shutter2", 222, 0, 414, 112}}) {
    const PngImage png = LoadImage(w.Name);
    int wrong = 0;
    for (int y = 0; y < png.Height; ++y) {
      for (int x = 0; x < png.Width; ++x) {
        const bool inWindow = x >= w.X0 && x < w.X1 && y >= w.Y0 && y < w.Y1;
        wrong += AlphaAt(png, x, y) != (inWindow ? 0 : 255) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << w.Name;
  }
}

// The kit drops pure black from images drawn with transparency, so no visible pixel may be black.
TEST(AssetImages, NoVisiblePureBlack) {
  for (const ImageSize& image : Images) {
    const PngImage png = LoadImage(image.Name);
    int black = 0;
    for (size_t i = 0; i + 3 < png.Rgba.size(); i += 4) {
      black +=
          png.Rgba[i] == 0 && png.Rgba[i + 1] == 0 && png.Rgba[i + 2] == 0 && png.Rgba[i + 3] > 0;
    }
    EXPECT_EQ(black, 0) << image.Name;
  }
}

TEST(AssetImages, EachDigitStaysInsideItsOwnCell) {
  const PngImage png = LoadImage("number");
  ASSERT_EQ(png.Width, 160);
  for (int d = 0; d < 10; ++d) {
    int inkLeft = 16;
    int inkRight = -1;
    for (int y = 0; y < png.Height; ++y) {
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
    for (int x = 0; x < png.Width; ++x) {
      ASSERT_EQ(AlphaAt(png, x, y), 255) << "x " << x << " y " << y;
    }
  }
}

struct WavInfo {
  bool Ok = false;
  int Format = 0, Channels = 0, Bits = 0;
  uint32_t Rate = 0;
  std::vector<int16_t> Samples;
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
  info.Format = static_cast<int>(Le(bytes, 20, 2));
  info.Channels = static_cast<int>(Le(bytes, 22, 2));
  info.Rate = Le(bytes, 24, 4);
  info.Bits = static_cast<int>(Le(bytes, 34, 2));
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    info.Samples.push_back(static_cast<int16_t>(Le(bytes, i, 2)));
  }
  info.Ok = true;
  return info;
}

TEST(AssetSounds, FormatLengthEndsAndPeak) {
  struct Sound {
    const char* File;
    double LengthMs;
    double Peak;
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
    expected.insert(s.File);
    const WavInfo wav = ReadWav(RepoDir + "/sound/" + s.File);
    ASSERT_TRUE(wav.Ok) << s.File << " is not a canonical PCM WAV";
    EXPECT_EQ(wav.Format, 1) << s.File;
    EXPECT_EQ(wav.Channels, 1) << s.File;
    EXPECT_EQ(wav.Rate, 44100u) << s.File;
    EXPECT_EQ(wav.Bits, 16) << s.File;
    ASSERT_FALSE(wav.Samples.empty()) << s.File;
    EXPECT_NEAR(wav.Samples.size() * 1000.0 / 44100.0, s.LengthMs, 1.0) << s.File;
    EXPECT_EQ(wav.Samples.front(), 0) << s.File;
    EXPECT_EQ(wav.Samples.back(), 0) << s.File;
    int peak = 0;
    for (int16_t v : wav.Samples) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_NEAR(peak / 32767.0, s.Peak, s.Peak * 0.01) << s.File;
  }
  EXPECT_EQ(FilesIn(RepoDir + "/sound"), expected);
}

// The score-reset dialogs are drawn at (160, 120), across the bottom of the title's logo: they
// must leave the logo, its outline and its shadow whole, yet hide the subtitle, the menu, the title
// cursor at (192, 320) and the controls panel at (200, 224) beneath them.
TEST(AssetImages, ResetDialogsKeepTheLogoWholeAndHideTheMenu) {
  constexpr int DialogX = 160;
  constexpr int DialogY = 120;
  constexpr int SubtitleTop = 140;  // the logo's ink, outline and shadow all end above this row
  const PngImage title = LoadImage("title");
  // The title's background is a vertical gradient with nothing drawn at x 0, so any pixel that
  // differs from x 0 of its row is ink.
  auto inkOnTitle = [&](int x, int y) { return RgbaAt(title, x, y) != RgbaAt(title, 0, y); };
  auto underCursorOrPanel = [](int x, int y) {
    return (x >= 192 && x < 224 && y >= 320 && y < 352) ||
           (x >= 200 && x < 440 && y >= 224 && y < 256);
  };
  for (const char* name : {"sk", "sk_c"}) {
    const PngImage dialog = LoadImage(name);
    int logoCovered = 0;
    int menuShowing = 0;
    for (int y = 0; y < dialog.Height; ++y) {
      for (int x = 0; x < dialog.Width; ++x) {
        const int screenX = DialogX + x;
        const int screenY = DialogY + y;
        const int alpha = AlphaAt(dialog, x, y);
        if (screenY < SubtitleTop) {
          logoCovered += inkOnTitle(screenX, screenY) && alpha > 0 ? 1 : 0;
        } else if (inkOnTitle(screenX, screenY) || underCursorOrPanel(screenX, screenY)) {
          menuShowing += alpha < 255 ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(logoCovered, 0) << name << " covers part of the logo";
    EXPECT_EQ(menuShowing, 0) << name << " lets the title's menu show through";
  }
}

// Scores are drawn over the scoreboard in these places, so there it must be plain background, one
// colour per row: the digit column, down which the old fifth score drops to the bottom edge while a
// new one is entered; right of it, where the new score slides in along its row; the final score;
// the record label.
TEST(AssetImages, ScoreboardIsPlainWhereverScoresPass) {
  struct Area {
    const char* What;
    int X0, Y0, X1, Y1;  // inclusive
  };
  const Area areas[] = {
      {"the digit column and the old fifth score's way out", 320, 192, 383, 479},
      {"the card right of the digit column", 384, 192, 411, 349},
      {"the new score's way in, right of the card", 414, 192, 639, 351},
      {"the final score", 384, 64, 447, 95},
      {"the record label", 240, 416, 399, 447},
  };
  const PngImage board = LoadImage("scoreboard");
  for (const Area& area : areas) {
    int marked = 0;
    for (int y = area.Y0; y <= area.Y1; ++y) {
      for (int x = area.X0; x <= area.X1; ++x) {
        marked += RgbaAt(board, x, y) != RgbaAt(board, area.X0, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(marked, 0) << "something is drawn in " << area.What;
  }
}

}  // namespace
