// Asking, in a throw-away child process, whether OpenGL here runs on a GPU.
#ifndef KUMORIN_PLATFORM_SDL_GL_PROBE_H
#define KUMORIN_PLATFORM_SDL_GL_PROBE_H

// True when an OpenGL context can be made and its renderer is not one of Mesa's CPU rasterisers.
// Call before SDL is initialised: the probe forks, so its GL threads and memory die with the child.
bool GpuOpenGlAvailable();

#endif
