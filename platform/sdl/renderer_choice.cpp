// Reading the renderer override and recognising OpenGL that runs on the CPU.
#include "platform/sdl/renderer_choice.h"

#include <cstring>
#include <initializer_list>

// Only the exact lowercase words match, so an unset variable (null), "Software" or any other value
// gives auto.
RendererChoice RendererChoiceFrom(const char* value) {
  if (value == nullptr) {
    return RendererAuto;
  }
  if (std::strcmp(value, "software") == 0) {
    return RendererSoftware;
  }
  if (std::strcmp(value, "hardware") == 0) {
    return RendererHardware;
  }
  return RendererAuto;
}

bool IsSoftwareGlRenderer(const char* glRenderer) {
  if (glRenderer == nullptr) {
    return true;
  }
  // Each name may stand anywhere in the string, so "llvmpipe (LLVM ...)" matches, and a null
  // string counts as software too.
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (std::strstr(glRenderer, name) != nullptr) {
      return true;
    }
  }
  return false;
}
