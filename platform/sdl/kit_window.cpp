// The window and its renderer: the window settings, the choice between hardware and software
// drawing, opening and closing them, and presenting the back screen.
#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kit.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/gl_probe.h"
#include "platform/sdl/kit_internal.h"
#include "platform/sdl/kit_state.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/video_driver.h"
#include "platform/sdl/window_icon.h"

namespace {

// This is the only id that SetWindowIconResource accepts. The pixels themselves come from
// WindowIconPixels.
constexpr int IconResourceId = 102;

// A LIBGL_ALWAYS_SOFTWARE set to anything but "0", even empty, rules hardware out before the DRI
// check.
bool HardwareGlIsLikely() {
  struct stat info;
  const char* forcedSoftware = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forcedSoftware != nullptr && std::strcmp(forcedSoftware, "0") != 0) {
    return false;
  }
  // Without a DRI device Mesa can only rasterise on the CPU, so OpenGL need not even be loaded.
  return stat("/dev/dri", &info) == 0;
}

SDL_Window* CreateKitWindow(const KitSettings& settings) {
  // Both modes create the window at the picture's size. Full screen takes the desktop's mode, and
  // the renderer's logical size scales the picture to fit.
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (!settings.Windowed) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  SDL_Window* window = SDL_CreateWindow(settings.Caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, PictureWidth, PictureHeight, flags);
  if (window != nullptr && settings.ShowIcon) {
    // The surface wraps the static icon pixels, 4 bytes per pixel. The const_cast only satisfies
    // SDL's non-const parameter. The surface is freed straight after being set.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(WindowIconPixels), WindowIconWidth, WindowIconHeight, 32,
        WindowIconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    }
  }
  return window;
}

// An accelerated renderer, or null.
SDL_Renderer* CreateHardwareRenderer(SDL_Window* window) {
  // Asks for acceleration with vsync. The flags are checked below because the renderer returned
  // may still not be accelerated.
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RendererInfo info;
  // A renderer whose info cannot be read, or that lacks the accelerated flag, is destroyed. The
  // caller then sees null and falls back to software.
  if (renderer != nullptr &&
      (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0)) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return renderer;
}

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  // SDL's own blitter straight into the window's framebuffer: one thread and little memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Gives 0 when the display or its mode cannot be read. SDL also reports 0 for an unknown rate.
// MakeFramePacer receives the value as it stands.
double DisplayRefreshHz(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
    return 0;
  }
  return mode.refresh_rate;
}

// Gives, for example, "DISPLAY=:0" or "WAYLAND_DISPLAY is not set", for the no-display line.
std::string DisplayVariable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string(name) + " is not set" : std::string(name) + "=" + value;
}

}  // namespace

// --- Settings. ---

int SetWindowIconResource(int resourceId) {
  // Any other id gives -1 and leaves ShowIcon as it was.
  if (resourceId != IconResourceId) {
    return -1;
  }
  TheKit().Settings.ShowIcon = true;
  return 0;
}

int SetWindowCaption(const char* caption) {
  Kit& kit = TheKit();
  // A null caption becomes an empty title. It is stored for a window opened later, and an open
  // window is retitled now.
  kit.Settings.Caption = caption == nullptr ? "" : caption;
  if (kit.Video.Window != nullptr) {
    SDL_SetWindowTitle(kit.Video.Window, kit.Settings.Caption.c_str());
  }
  return 0;
}

int ChangeWindowMode(int windowed) {
  // Only CreateKitWindow reads this, so an open window keeps its mode until it is created again.
  TheKit().Settings.Windowed = windowed != 0;
  return 0;
}

// --- Opening and closing. ---

bool WantsHardwareRenderer() {
  // The renderer variable can force either choice. Otherwise hardware needs both a DRI device and
  // a positive GpuOpenGlAvailable.
  switch (RendererChoiceFrom(std::getenv(RendererVariable))) {
    case RendererHardware:
      return true;
    case RendererSoftware:
      return false;
    default:
      return HardwareGlIsLikely() && GpuOpenGlAvailable();
  }
}

// Without a display SDL falls back to a driver that draws into memory: a game that nobody can see
// would only hold the lock.
bool StartVideo(const Kit& kit) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return RefuseWithSdlError(kit, "no display to show the window on");
  }
  // SDL_Init can succeed on a driver with no display. VideoDriverIsAcceptable judges it together
  // with any driver the hint asked for.
  if (!VideoDriverIsAcceptable(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    TellPlayer(kit, "no display to show the window on (" + DisplayVariable("DISPLAY") + ", " +
                        DisplayVariable("WAYLAND_DISPLAY") + ")");
    return false;
  }
  return true;
}

bool OpenWindowAndRenderer(Kit* kit, bool wantsHardware) {
  KitVideo& video = kit->Video;
  video.Window = CreateKitWindow(kit->Settings);
  if (video.Window == nullptr) {
    return RefuseWithSdlError(*kit, "cannot open the window");
  }
  if (wantsHardware) {
    video.Renderer = CreateHardwareRenderer(video.Window);
    if (video.Renderer == nullptr) {
      // A failed OpenGL renderer may leave the window remade for OpenGL; start from a plain one.
      SDL_DestroyWindow(video.Window);
      video.Window = CreateKitWindow(kit->Settings);
      if (video.Window == nullptr) {
        return RefuseWithSdlError(*kit, "cannot open the window");
      }
    }
  }
  // A null renderer here means hardware was not wanted or has failed. Either way software is used,
  // and SoftwareRenderer records the choice for the pacer and KitUsesSoftwareRenderer.
  video.SoftwareRenderer = video.Renderer == nullptr;
  if (video.SoftwareRenderer) {
    video.Renderer = CreateSoftwareRenderer(video.Window);
  }
  if (video.Renderer == nullptr) {
    return RefuseWithSdlError(*kit, "cannot set up the renderer");
  }
  // SDL scales the 640 x 480 texture to the window and letterboxes it. This is where the full
  // screen's borders come from.
  SDL_RenderSetLogicalSize(video.Renderer, PictureWidth, PictureHeight);
  // ARGB8888 matches the back screen's packed 0xAARRGGBB pixels, so PresentFrame uploads them as
  // they are, with a pitch of PictureWidth * 4 bytes.
  video.Texture = SDL_CreateTexture(video.Renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, PictureWidth, PictureHeight);
  if (video.Texture == nullptr) {
    return RefuseWithSdlError(*kit, "cannot set up the renderer");
  }
  // With no blending, the copy replaces the target outright, whatever the alpha bytes hold.
  SDL_SetTextureBlendMode(video.Texture, SDL_BLENDMODE_NONE);
  // The first argument is true only for the hardware renderer, the one created with vsync.
  video.Pacer = MakeFramePacer(!video.SoftwareRenderer, DisplayRefreshHz(video.Window));
  return true;
}

void CloseVideo(KitVideo* video) {
  // The images go first, so every image handle is invalid afterwards. Then the texture, renderer
  // and window are destroyed in that order.
  video->Images.clear();
  if (video->Texture != nullptr) {
    SDL_DestroyTexture(video->Texture);
  }
  if (video->Renderer != nullptr) {
    SDL_DestroyRenderer(video->Renderer);
  }
  if (video->Window != nullptr) {
    SDL_DestroyWindow(video->Window);
  }
  // Nulling the pointers makes a second CloseVideo harmless and makes PresentFrame return at once.
  video->Texture = nullptr;
  video->Renderer = nullptr;
  video->Window = nullptr;
}

// --- Presenting. ---

int PresentFrame(void) {
  Kit& kit = TheKit();
  KitVideo& video = kit.Video;
  // This is reset before the renderer check, so even a kit with no renderer counts it as a present
  // for the idle-pump sleep.
  kit.Input.Pumps.SincePresent = 0;
  if (video.Renderer == nullptr) {
    return 0;
  }
  SDL_UpdateTexture(video.Texture, nullptr, video.BackScreen.Pixels.data(), PictureWidth * 4);
  // In a window the picture covers every pixel; only the full screen has borders to clear.
  if (!kit.Settings.Windowed) {
    SDL_RenderClear(video.Renderer);
  }
  SDL_RenderCopy(video.Renderer, video.Texture, nullptr, nullptr);
  // The pacer gets the current time and returns how long to wait before presenting. The present's
  // own start and end are then recorded for it.
  const double delay = PacerDelayBeforePresent(&video.Pacer, SteadyMilliseconds());
  if (delay > 0) {
    SleepMilliseconds(delay);
  }
  const double start = SteadyMilliseconds();
  SDL_RenderPresent(video.Renderer);
  PacerRecordPresent(&video.Pacer, start, SteadyMilliseconds());
  return 0;
}

bool KitUsesSoftwareRenderer() { return TheKit().Video.SoftwareRenderer; }
