// The kit on SDL2: window, renderer, images, sounds, keyboard and the message pump.
#include "platform/kit.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/asset_folders.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/gl_probe.h"
#include "platform/sdl/kit_internal.h"
#include "platform/sdl/png_decode.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/running_lock.h"
#include "platform/sdl/scan_codes.h"
#include "platform/sdl/sound_bank.h"
#include "platform/sdl/utf8_locale.h"
#include "platform/sdl/video_driver.h"
#include "platform/sdl/window_icon.h"

namespace {

constexpr int IconResourceId = 102;
// Sound handles start here so that an image handle is never taken for a sound.
constexpr int FirstSoundHandle = 0x10000;
constexpr int WaitSliceMs = 20;

struct KitSettings {
  bool showIcon = false;
  bool windowed = true;
  std::string caption = "KUMORIN2013";
};

struct Kit {
  KitSettings settings;
  bool started = false;
  bool closed = false;
  bool lenientFocus = false;  // a video driver with no user, where nothing ever takes the focus
  RunningLock lock;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool softwareRenderer = false;
  FramePacer pacer;
  bool audioOpen = false;
  int channelsInUse = 0;
  std::vector<SDL_Joystick*> joysticks;
  Picture picture;
  DrawTint tint;
  std::vector<Image> images;
  std::vector<SoundVoices> sounds;
  std::set<std::string> checkedAssetFolders;
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

// One line on standard error after the program's name: why it cannot start, or what it goes
// without.
void TellPlayer(const Kit& kit, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", kit.settings.caption.c_str(), line.c_str());
}

bool RefuseWithSdlError(const Kit& kit, const char* what) {
  TellPlayer(kit, std::string(what) + ": " + SDL_GetError());
  return false;
}

// --- The running-copy check. ---

// False, with the lock named on standard error, when another copy is running.
bool TakeLockUnlessHeld(Kit* kit) {
  const char* caption = kit->settings.caption.c_str();
  kit->lock = TakeRunningLock(caption);
  if (kit->lock.status == RunningLockHeldElsewhere) {
    TellPlayer(*kit, "another copy is already running (it holds the lock " + kit->lock.path + ")");
    return false;
  }
  if (kit->lock.status == RunningLockUnavailable) {
    const std::vector<std::string> tried = RunningLockPaths(caption);
    TellPlayer(*kit, "no lock file could be made (tried " + tried.front() + " to " + tried.back() +
                         "); starting without the check for another copy");
  }
  return true;
}

// --- Window and renderer. ---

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
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (!settings.windowed) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  SDL_Window* window = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, PictureWidth, PictureHeight, flags);
  if (window != nullptr && settings.showIcon) {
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
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_RendererInfo info;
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

double DisplayRefreshHz(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
    return 0;
  }
  return mode.refresh_rate;
}

// Decided before SDL starts, since the OpenGL probe forks.
bool WantsHardwareRenderer() {
  switch (RendererChoiceFrom(std::getenv(RendererVariable))) {
    case RendererHardware:
      return true;
    case RendererSoftware:
      return false;
    default:
      return HardwareGlIsLikely() && GpuOpenGlAvailable();
  }
}

std::string DisplayVariable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string(name) + " is not set" : std::string(name) + "=" + value;
}

// Without a display SDL falls back to a driver that draws into memory: a game that nobody can see
// would only hold the lock.
bool StartVideo(const Kit& kit) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return RefuseWithSdlError(kit, "no display to show the window on");
  }
  if (!VideoDriverIsAcceptable(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
    TellPlayer(kit, "no display to show the window on (" + DisplayVariable("DISPLAY") + ", " +
                        DisplayVariable("WAYLAND_DISPLAY") + ")");
    return false;
  }
  return true;
}

bool OpenWindowAndRenderer(Kit* kit, bool wantsHardware) {
  kit->window = CreateKitWindow(kit->settings);
  if (kit->window == nullptr) {
    return RefuseWithSdlError(*kit, "cannot open the window");
  }
  if (wantsHardware) {
    kit->renderer = CreateHardwareRenderer(kit->window);
    if (kit->renderer == nullptr) {
      // A failed OpenGL renderer may leave the window remade for OpenGL; start from a plain one.
      SDL_DestroyWindow(kit->window);
      kit->window = CreateKitWindow(kit->settings);
      if (kit->window == nullptr) {
        return RefuseWithSdlError(*kit, "cannot open the window");
      }
    }
  }
  kit->softwareRenderer = kit->renderer == nullptr;
  if (kit->softwareRenderer) {
    kit->renderer = CreateSoftwareRenderer(kit->window);
  }
  if (kit->renderer == nullptr) {
    return RefuseWithSdlError(*kit, "cannot set up the renderer");
  }
  SDL_RenderSetLogicalSize(kit->renderer, PictureWidth, PictureHeight);
  kit->texture = SDL_CreateTexture(kit->renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, PictureWidth, PictureHeight);
  if (kit->texture == nullptr) {
    return RefuseWithSdlError(*kit, "cannot set up the renderer");
  }
  SDL_SetTextureBlendMode(kit->texture, SDL_BLENDMODE_NONE);
  kit->pacer = MakeFramePacer(!kit->softwareRenderer, DisplayRefreshHz(kit->window));
  return true;
}

void OpenAudio(Kit* kit) {
  kit->audioOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                   Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (kit->audioOpen) {
    Mix_AllocateChannels(0);
  } else if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void CloseAudio(Kit* kit) {
  if (kit->audioOpen) {
    Mix_HaltChannel(-1);
  }
  for (SoundVoices& voices : kit->sounds) {
    Mix_FreeChunk(voices.chunk);
  }
  kit->sounds.clear();
  kit->channelsInUse = 0;
  if (kit->audioOpen) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    kit->audioOpen = false;
  }
}

void CloseJoysticks(Kit* kit) {
  for (SDL_Joystick* joystick : kit->joysticks) {
    SDL_JoystickClose(joystick);
  }
  kit->joysticks.clear();
}

void ReleaseEverything(Kit* kit) {
  CloseAudio(kit);
  kit->images.clear();
  kit->checkedAssetFolders.clear();
  CloseJoysticks(kit);
  if (kit->texture != nullptr) {
    SDL_DestroyTexture(kit->texture);
  }
  if (kit->renderer != nullptr) {
    SDL_DestroyRenderer(kit->renderer);
  }
  if (kit->window != nullptr) {
    SDL_DestroyWindow(kit->window);
  }
  kit->texture = nullptr;
  kit->renderer = nullptr;
  kit->window = nullptr;
  SDL_Quit();
  ReleaseRunningLock(&kit->lock);
  kit->started = false;
}

// --- Events. ---

bool WindowIsActive(const Kit& kit) {
  const Uint32 flags = SDL_GetWindowFlags(kit.window);
  if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
    return false;
  }
  return kit.lenientFocus || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void HandleEvent(Kit* kit, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      kit->closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        kit->closed = true;
      }
      break;
    case SDL_JOYDEVICEADDED: {
      SDL_Joystick* joystick = SDL_JoystickOpen(event.jdevice.which);
      if (joystick != nullptr) {
        kit->joysticks.push_back(joystick);
      }
      break;
    }
    default:
      break;
  }
}

void HandlePendingEvents(Kit* kit) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    HandleEvent(kit, event);
  }
}

bool IsPress(const SDL_Event& event) {
  return (event.type == SDL_KEYDOWN && event.key.repeat == 0) ||
         event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN ||
         event.type == SDL_CONTROLLERBUTTONDOWN;
}

bool AnyInputHeld(const Kit& kit) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int i = 0; i < count; ++i) {
    if (keys[i] != 0) {
      return true;
    }
  }
  if (SDL_GetMouseState(nullptr, nullptr) != 0) {
    return true;
  }
  for (SDL_Joystick* joystick : kit.joysticks) {
    for (int button = 0; button < SDL_JoystickNumButtons(joystick); ++button) {
      if (SDL_JoystickGetButton(joystick, button) != 0) {
        return true;
      }
    }
  }
  return false;
}

// --- Handles. ---

Image ImageFromDecoded(const DecodedImage& decoded) {
  Image image;
  image.width = decoded.width;
  image.height = decoded.height;
  image.hasAlpha = decoded.hasAlpha;
  image.pixels.resize(static_cast<std::size_t>(decoded.width) * decoded.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint8_t* p = &decoded.rgba[i * 4];
    image.pixels[i] = PackPixel(p[0], p[1], p[2], p[3]);
  }
  MarkOpaque(&image);
  return image;
}

const Image* FindImage(int handle) {
  const std::vector<Image>& images = TheKit().images;
  if (handle < 0 || static_cast<std::size_t>(handle) >= images.size()) {
    return nullptr;
  }
  return &images[handle];
}

SoundVoices* FindSound(int handle) {
  std::vector<SoundVoices>& sounds = TheKit().sounds;
  const long index = static_cast<long>(handle) - FirstSoundHandle;
  if (index < 0 || static_cast<std::size_t>(index) >= sounds.size()) {
    return nullptr;
  }
  return &sounds[index];
}

void SayWhenAssetFolderIsMissing(Kit* kit, const char* path) {
  const std::string line = MissingAssetFolderLine(path, &kit->checkedAssetFolders);
  if (!line.empty()) {
    TellPlayer(*kit, line);
  }
}

int AddImage(Image image) {
  TheKit().images.push_back(std::move(image));
  return static_cast<int>(TheKit().images.size()) - 1;
}

void SleepMilliseconds(double milliseconds) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
}

}  // namespace

// --- Settings. ---

int SetWindowIconResource(int resourceId) {
  if (resourceId != IconResourceId) {
    return -1;
  }
  TheKit().settings.showIcon = true;
  return 0;
}

int SetWindowCaption(const char* caption) {
  TheKit().settings.caption = caption == nullptr ? "" : caption;
  if (TheKit().window != nullptr) {
    SDL_SetWindowTitle(TheKit().window, TheKit().settings.caption.c_str());
  }
  return 0;
}

int ChangeWindowMode(int windowed) {
  TheKit().settings.windowed = windowed != 0;
  return 0;
}

int SetLogFileEnabled(int) { return 0; }

// --- Start and end. ---

int StartKit(void) {
  Kit& kit = TheKit();
  if (kit.started) {
    return -1;
  }
  if (!TakeLockUnlessHeld(&kit)) {
    return -1;
  }
  kit.started = true;
  kit.closed = false;
  const bool wantsHardware = WantsHardwareRenderer();
  if (!StartVideo(kit) || !OpenWindowAndRenderer(&kit, wantsHardware)) {
    ReleaseEverything(&kit);
    return -1;
  }
  kit.lenientFocus = IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  OpenAudio(&kit);
  SeedRandomFromClock();
  FillPicture(&kit.picture, PackPixel(0, 0, 0, 255));
  return 0;
}

int ShutDownKit(void) {
  ReleaseEverything(&TheKit());
  return 0;
}

// --- Window messages. ---

int PumpWindowMessages(void) {
  Kit& kit = TheKit();
  if (!kit.started) {
    return 1;
  }
  HandlePendingEvents(&kit);
  while (!kit.closed && !WindowIsActive(kit)) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitSliceMs * 5) != 0) {
      HandleEvent(&kit, event);
    }
    HandlePendingEvents(&kit);
  }
  return kit.closed ? 1 : 0;
}

// --- Images. ---

int LoadImageHandle(const char* path) {
  SayWhenAssetFolderIsMissing(&TheKit(), path);
  DecodedImage decoded;
  if (!DecodePngFile(path, &decoded)) {
    return -1;
  }
  return AddImage(ImageFromDecoded(decoded));
}

int LoadImageCells(const char* path, int count, int across, int down, int width, int height,
                   int* handles) {
  SayWhenAssetFolderIsMissing(&TheKit(), path);
  if (handles == nullptr || count <= 0) {
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    handles[i] = -1;
  }
  DecodedImage decoded;
  if (across <= 0 || down <= 0 || count > 1LL * across * down || !DecodePngFile(path, &decoded)) {
    return -1;
  }
  const Image sheet = ImageFromDecoded(decoded);
  std::vector<Image> cells(count);
  for (int i = 0; i < count; ++i) {
    if (!CutImage(sheet, (i % across) * width, (i / across) * height, width, height, &cells[i])) {
      return -1;
    }
  }
  for (int i = 0; i < count; ++i) {
    handles[i] = AddImage(std::move(cells[i]));
  }
  return 0;
}

// --- Drawing. ---

int SelectDrawTarget(int target) { return target == DrawTargetBackScreen ? 0 : -1; }

int ClearDrawTarget(void) {
  FillPicture(&TheKit().picture, PackPixel(0, 0, 0, 255));
  return 0;
}

int DrawImageAt(int x, int y, int image, int transparent) {
  const Image* found = FindImage(image);
  if (found == nullptr) {
    return -1;
  }
  DrawImageOnto(&TheKit().picture, *found, x, y, transparent != 0, TheKit().tint);
  return 0;
}

int PresentFrame(void) {
  Kit& kit = TheKit();
  if (kit.renderer == nullptr) {
    return 0;
  }
  SDL_UpdateTexture(kit.texture, nullptr, kit.picture.pixels.data(), PictureWidth * 4);
  // In a window the picture covers every pixel; only the full screen has borders to clear.
  if (!kit.settings.windowed) {
    SDL_RenderClear(kit.renderer);
  }
  SDL_RenderCopy(kit.renderer, kit.texture, nullptr, nullptr);
  const double delay = PacerDelayBeforePresent(&kit.pacer, SteadyMilliseconds());
  if (delay > 0) {
    SleepMilliseconds(delay);
  }
  const double start = SteadyMilliseconds();
  SDL_RenderPresent(kit.renderer);
  PacerRecordPresent(&kit.pacer, start, SteadyMilliseconds());
  return 0;
}

int SetDrawColourScale(int red, int green, int blue) {
  DrawTint& tint = TheKit().tint;
  tint.red = ClampColourValue(red);
  tint.green = ClampColourValue(green);
  tint.blue = ClampColourValue(blue);
  return 0;
}

int SetBlendState(int mode, int amount) {
  TheKit().tint.opacity = mode == BlendAlpha ? ClampColourValue(amount) : 255;
  return 0;
}

// --- Sound. ---

int LoadSoundHandle(const char* path, int buffers) {
  Kit& kit = TheKit();
  SayWhenAssetFolderIsMissing(&kit, path);
  if (!kit.audioOpen) {
    return -1;
  }
  SoundVoices voices;
  voices.chunk = LoadWavFile(path);
  if (voices.chunk == nullptr) {
    return -1;
  }
  voices.buffers = buffers < 1 ? 1 : (buffers > MaxSoundBuffers ? MaxSoundBuffers : buffers);
  voices.firstChannel = kit.channelsInUse;
  kit.channelsInUse += voices.buffers;
  Mix_AllocateChannels(kit.channelsInUse);
  kit.sounds.push_back(voices);
  return FirstSoundHandle + static_cast<int>(kit.sounds.size()) - 1;
}

int PlaySoundHandle(int sound, int, int) {
  SoundVoices* voices = FindSound(sound);
  if (voices == nullptr) {
    return -1;
  }
  // Playing on a channel that still sounds cuts it off and starts again from the beginning.
  Mix_PlayChannel(TakeNextVoiceChannel(voices), voices->chunk, 0);
  return 0;
}

// --- Input. ---

int ReadKeyboardState(char* keyStates) {
  if (keyStates == nullptr || !TheKit().started) {
    return -1;
  }
  int count = 0;
  const Uint8* states = SDL_GetKeyboardState(&count);
  FillKeyStates(states, count, keyStates);
  return 0;
}

int WaitForAnyInput(void) {
  Kit& kit = TheKit();
  if (!kit.started) {
    return -1;
  }
  HandlePendingEvents(&kit);
  while (!kit.closed && AnyInputHeld(kit)) {
    SDL_Delay(WaitSliceMs / 4);
    HandlePendingEvents(&kit);
  }
  while (!kit.closed) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitSliceMs) == 0) {
      continue;
    }
    HandleEvent(&kit, event);
    if (IsPress(event)) {
      return 0;
    }
  }
  return -1;
}

// --- Messages. ---

int MessageBoxA(void*, const char* text, const char* caption, unsigned int) {
  const char* shownText = text == nullptr ? "" : text;
  const char* shownCaption = caption == nullptr ? "" : caption;
  std::fprintf(stderr, "%s\n%s\n", shownCaption, shownText);
  // SDL's X11 box takes its locale from the environment and leaves out every character that the
  // locale's character type cannot hold.
  const LentLocale lent = LendUtf8Locale();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, shownCaption, shownText, nullptr);
  PutBackLocale(lent);
  return 1;
}

// --- Views for the kit's tests. ---

const Picture& KitPicture() { return TheKit().picture; }

int PlayingBuffersOf(int sound) {
  const SoundVoices* voices = FindSound(sound);
  if (voices == nullptr) {
    return -1;
  }
  int playing = 0;
  for (int i = 0; i < voices->buffers; ++i) {
    playing += Mix_Playing(voices->firstChannel + i);
  }
  return playing;
}

bool KitUsesSoftwareRenderer() { return TheKit().softwareRenderer; }
