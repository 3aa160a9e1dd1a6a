// Choosing between the hardware renderer and the lean software path.
#ifndef KUMORIN_PLATFORM_SDL_RENDERER_CHOICE_H
#define KUMORIN_PLATFORM_SDL_RENDERER_CHOICE_H

enum RendererChoice { RendererAuto, RendererSoftware, RendererHardware };

// Names the environment variable that forces a renderer.
constexpr const char* RendererVariable = "KUMORIN_RENDERER";

// The choice named by the variable's value ("software" or "hardware"); auto for anything else.
RendererChoice RendererChoiceFrom(const char* value);
// True for an OpenGL renderer string of Mesa's CPU rasterisers.
bool IsSoftwareGlRenderer(const char* glRenderer);

#endif
