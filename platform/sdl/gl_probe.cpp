// The OpenGL probe: a child process opens a hidden GL window and reports the renderer's kind.
#include "platform/sdl/gl_probe.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sdl/renderer_choice.h"

namespace {

enum ProbeResult { ProbeGpu = 0, ProbeCpu = 1, ProbeFailed = 2 };
constexpr int ProbeTimeoutMs = 5000;

const char* GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int GlRendererQuery = 0x1F01;
  GetString getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  return getString == nullptr ? nullptr : reinterpret_cast<const char*>(getString(GlRendererQuery));
}

int ProbeInChild() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return ProbeFailed;
  }
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr || SDL_GL_CreateContext(window) == nullptr) {
    return ProbeFailed;
  }
  return IsSoftwareGlRenderer(GlRendererName()) ? ProbeCpu : ProbeGpu;
}

}  // namespace

bool GpuOpenGlAvailable() {
  const pid_t child = fork();
  if (child < 0) {
    return false;
  }
  if (child == 0) {
    // _exit: the child must not run the parent's exit handlers or flush its buffers twice.
    _exit(ProbeInChild());
  }
  int status = 0;
  for (int waited = 0; waited < ProbeTimeoutMs; waited += 10) {
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) && WEXITSTATUS(status) == ProbeGpu;
    }
    SDL_Delay(10);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return false;
}
