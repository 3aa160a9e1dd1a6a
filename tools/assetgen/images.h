// The game's 31 pictures and its window icon, drawn from flat colours, bevels and DejaVu text.
#ifndef KUMORIN_TOOLS_ASSETGEN_IMAGES_H
#define KUMORIN_TOOLS_ASSETGEN_IMAGES_H

#include <string>
#include <vector>

#include "raster.h"

struct ImageAsset {
  std::string File;  // relative to the image folder
  Canvas Picture;
};

struct TextProblem {
  std::string File;
  std::string What;
};

// Draws every image; strings whose ink comes within 2 px of their image's edge are listed in
// `problems`.
std::vector<ImageAsset> DrawImages(std::vector<TextProblem>& problems);
Canvas DrawWindowIcon();

#endif
