// The game's 31 pictures and its window icon, drawn from flat colours, bevels and DejaVu text.
#pragma once

#include <string>
#include <vector>

#include "raster.h"

struct ImageAsset {
  std::string file;  // relative to the image folder
  Canvas canvas;
};

struct TextProblem {
  std::string file;
  std::string what;
};

// Draws every image; strings whose ink comes within 2 px of their image's edge are listed in
// `problems`.
std::vector<ImageAsset> DrawImages(std::vector<TextProblem>& problems);
Canvas DrawWindowIcon();
