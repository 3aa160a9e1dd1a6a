// kumorin_assetgen OUTDIR [FONTDIR]: writes every image, sound and the window icon header.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "images.h"
#include "png_io.h"
#include "sounds.h"
#include "text.h"

namespace {

// Used when no FONTDIR argument is given; if the fonts cannot be loaded from here, main exits with
// 1 before any folder is made.
const char* const DefaultFontDir = "/usr/share/fonts/truetype/dejavu";

// Works like mkdir -p: it tries each prefix that ends just before a '/', then the full path. For
// "out/image" it tries "out" and then "out/image". A failed mkdir is accepted when that entry
// already exists as a directory; anything else fails. Starting at index 1 means a leading '/'
// never leads to mkdir of an empty string.
bool MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0) {
        struct stat st {};
        if (stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
          return false;
        }
      }
    }
  }
  return true;
}

// Writes the icon as C source, 4 bytes per pixel. The array size in the header is fixed at 32 x 32
// x 4, so the icon canvas is expected to be 32 x 32.
std::string IconHeader(const Canvas& icon) {
  const std::vector<uint8_t> rgba = ToRgba8(icon);
  std::string out =
      "// The window icon (resource 102), 32 x 32 RGBA pixels, made by tools/assetgen.\n"
      "#ifndef KUMORIN_PLATFORM_SDL_WINDOW_ICON_H\n"
      "#define KUMORIN_PLATFORM_SDL_WINDOW_ICON_H\n"
      "\n"
      "constexpr int WindowIconWidth = 32;\n"
      "constexpr int WindowIconHeight = 32;\n"
      "// clang-format off\n"
      "static const unsigned char WindowIconPixels[WindowIconWidth * WindowIconHeight * 4] = {\n";
  // One pixel row (32 pixels) spread over 8 lines of 16 bytes.
  char cell[8];
  for (size_t i = 0; i < rgba.size(); ++i) {
    if (i % 16 == 0) {
      out += "    ";
    }
    // Each cell is "0xAB," plus its terminator, which is 6 of the 8 chars.
    std::snprintf(cell, sizeof cell, "0x%02X,", rgba[i]);
    out += cell;
    // Every 16th byte ends its line; the other bytes are followed by a space. The comma after the
    // last byte is a valid trailing comma in a C++ initialiser.
    out += (i % 16 == 15) ? "\n" : " ";
  }
  out += "};\n// clang-format on\n\n#endif\n";
  return out;
}

// Fails if the open, a short write or the close fails. Once the file is open, fclose always runs,
// so buffered data is flushed before the result is known.
bool WriteText(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    return false;
  }
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Exit codes: 2 for a wrong argument count; 1 for font or folder failure, any text problem or any
// failed write; 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kumorin_assetgen OUTDIR [FONTDIR]\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string fontDir = argc == 3 ? argv[2] : DefaultFontDir;
  if (!LoadFonts(fontDir)) {
    std::fprintf(stderr, "kumorin_assetgen: cannot load the DejaVu fonts from %s\n",
                 fontDir.c_str());
    return 1;
  }
  if (!MakeDirs(out + "/image") || !MakeDirs(out + "/sound") || !MakeDirs(out + "/platform/sdl")) {
    std::fprintf(stderr, "kumorin_assetgen: cannot create folders under %s\n", out.c_str());
    return 1;
  }
  std::vector<TextProblem> problems;
  const std::vector<ImageAsset> images = DrawImages(problems);
  const Canvas icon = DrawWindowIcon();
  // Both drawing steps are done at this point, and their results are plain pixels, so writing the
  // files needs no fonts.
  UnloadFonts();
  // Text problems do not stop the run: every file is still written, but the exit code becomes 1.
  bool ok = problems.empty();
  for (const TextProblem& p : problems) {
    std::fprintf(stderr, "kumorin_assetgen: %s: %s\n", p.File.c_str(), p.What.c_str());
  }
  for (const ImageAsset& image : images) {
    const std::string path = out + "/image/" + image.File;
    if (!WritePngRgba(path, image.Picture.Width, image.Picture.Height, ToRgba8(image.Picture))) {
      std::fprintf(stderr, "kumorin_assetgen: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  // Sounds are synthesised only here, after the images. One failed file does not stop the others.
  for (const SoundAsset& sound : SynthesiseSounds()) {
    const std::string path = out + "/sound/" + sound.File;
    if (!WriteWav(path, sound.Samples)) {
      std::fprintf(stderr, "kumorin_assetgen: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  const std::string iconPath = out + "/platform/sdl/window_icon.h";
  if (!WriteText(iconPath, IconHeader(icon))) {
    std::fprintf(stderr, "kumorin_assetgen: cannot write %s\n", iconPath.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
