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
  bool ShowIcon = false;
  bool Windowed = true;
  std::string Caption = "KUMORIN2013";
};

struct Kit {
  KitSettings Settings;
  bool Started = false;
  bool Closed = false;
  bool LenientFocus = false;  // a video driver with no user, where nothing ever takes the focus
  RunningLock Lock;
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  bool SoftwareRenderer = false;
  FramePacer Pacer;
  bool AudioOpen = false;
  int ChannelsInUse = 0;
  std::vector<SDL_Joystick*> Joysticks;
  Picture BackScreen;
  DrawTint Tint;
  std::vector<Image> Images;
  std::vector<SoundVoices> Sounds;
  std::set<std::string> CheckedAssetFolders;
};

Kit& TheKit() {
  static Kit kit;
  return kit;
}

// One line on standard error after the program's name: why it cannot start, or what it goes
// without.
void TellPlayer(const Kit& kit, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", kit.Settings.Caption.c_str(), line.c_str());
}

bool RefuseWithSdlError(const Kit& kit, const char* what) {
  TellPlayer(kit, std::string(what) + ": " + SDL_GetError());
  return false;
}

// --- The running-copy check. ---

// False, with the lock named on standard error, when another copy is running.
bool TakeLockUnlessHeld(Kit* kit) {
  const char* caption = kit->Settings.Caption.c_str();
  kit->Lock = TakeRunningLock(caption);
  if (kit->Lock.Status == RunningLockHeldElsewhere) {
    TellPlayer(*kit, "another copy is already running (it holds the lock " + kit->Lock.Path + ")");
    return false;
  }
  if (kit->Lock.Status == RunningLockUnavailable) {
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
  if (!settings.Windowed) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  SDL_Window* window = SDL_CreateWindow(settings.Caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, PictureWidth, PictureHeight, flags);
  if (window != nullptr && settings.ShowIcon) {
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
  kit->Window = CreateKitWindow(kit->Settings);
  if (kit->Window == nullptr) {
    return RefuseWithSdlError(*kit, "cannot open the window");
  }
  if (wantsHardware) {
    kit->Renderer = CreateHardwareRenderer(kit->Window);
    if (kit->Renderer == nullptr) {
      // A failed OpenGL renderer may leave the window remade for OpenGL; start from a plain one.
      SDL_DestroyWindow(kit->Window);
      kit->Window = CreateKitWindow(kit->Settings);
      if (kit->Window == nullptr) {
        return RefuseWithSdlError(*kit, "cannot open the window");
      }
    }
  }
  kit->SoftwareRenderer = kit->Renderer == nullptr;
  if (kit->SoftwareRenderer) {
    kit->Renderer = CreateSoftwareRenderer(kit->Window);
  }
  if (kit->Renderer == nullptr) {
    return RefuseWithSdlError(*kit, "cannot set up the renderer");
  }
  SDL_RenderSetLogicalSize(kit->Renderer, PictureWidth, PictureHeight);
  kit->Texture = SDL_CreateTexture(kit->Renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, PictureWidth, PictureHeight);
  if (kit->Texture == nullptr) {
    return RefuseWithSdlError(*kit, "cannot set up the renderer");
  }
  SDL_SetTextureBlendMode(kit->Texture, SDL_BLENDMODE_NONE);
  kit->Pacer = MakeFramePacer(!kit->SoftwareRenderer, DisplayRefreshHz(kit->Window));
  return true;
}

void OpenAudio(Kit* kit) {
  kit->AudioOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                   Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (kit->AudioOpen) {
    Mix_AllocateChannels(0);
  } else if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void CloseAudio(Kit* kit) {
  if (kit->AudioOpen) {
    Mix_HaltChannel(-1);
  }
  for (SoundVoices& voices : kit->Sounds) {
    Mix_FreeChunk(voices.Chunk);
  }
  kit->Sounds.clear();
  kit->ChannelsInUse = 0;
  if (kit->AudioOpen) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    kit->AudioOpen = false;
  }
}

void CloseJoysticks(Kit* kit) {
  for (SDL_Joystick* joystick : kit->Joysticks) {
    SDL_JoystickClose(joystick);
  }
  kit->Joysticks.clear();
}

void ReleaseEverything(Kit* kit) {
  CloseAudio(kit);
  kit->Images.clear();
  kit->CheckedAssetFolders.clear();
  CloseJoysticks(kit);
  if (kit->Texture != nullptr) {
    SDL_DestroyTexture(kit->Texture);
  }
  if (kit->Renderer != nullptr) {
    SDL_DestroyRenderer(kit->Renderer);
  }
  if (kit->Window != nullptr) {
    SDL_DestroyWindow(kit->Window);
  }
  kit->Texture = nullptr;
  kit->Renderer = nullptr;
  kit->Window = nullptr;
  SDL_Quit();
  ReleaseRunningLock(&kit->Lock);
  kit->Started = false;
}

// --- Events. ---

bool WindowIsActive(const Kit& kit) {
  const Uint32 flags = SDL_GetWindowFlags(kit.Window);
  if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
    return false;
  }
  return kit.LenientFocus || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void HandleEvent(Kit* kit, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      kit->Closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        kit->Closed = true;
      }
      break;
    case SDL_JOYDEVICEADDED: {
      SDL_Joystick* joystick = SDL_JoystickOpen(event.jdevice.which);
      if (joystick != nullptr) {
        kit->Joysticks.push_back(joystick);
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
  for (SDL_Joystick* joystick : kit.Joysticks) {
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
  image.Width = decoded.Width;
  image.Height = decoded.Height;
  image.HasAlpha = decoded.HasAlpha;
  image.Pixels.resize(static_cast<std::size_t>(decoded.Width) * decoded.Height);
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    const std::uint8_t* p = &decoded.Rgba[i * 4];
    image.Pixels[i] = PackPixel(p[0], p[1], p[2], p[3]);
  }
  MarkOpaque(&image);
  return image;
}

const Image* FindImage(int handle) {
  const std::vector<Image>& images = TheKit().Images;
  if (handle < 0 || static_cast<std::size_t>(handle) >= images.size()) {
    return nullptr;
  }
  return &images[handle];
}

SoundVoices* FindSound(int handle) {
  std::vector<SoundVoices>& sounds = TheKit().Sounds;
  const long index = static_cast<long>(handle) - FirstSoundHandle;
  if (index < 0 || static_cast<std::size_t>(index) >= sounds.size()) {
    return nullptr;
  }
  return &sounds[index];
}

void SayWhenAssetFolderIsMissing(Kit* kit, const char* path) {
  const std::string line = MissingAssetFolderLine(path, &kit->CheckedAssetFolders);
  if (!line.empty()) {
    TellPlayer(*kit, line);
  }
}

int AddImage(Image image) {
  TheKit().Images.push_back(std::move(image));
  return static_cast<int>(TheKit().Images.size()) - 1;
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
  TheKit().Settings.ShowIcon = true;
  return 0;
}

int SetWindowCaption(const char* caption) {
  TheKit().Settings.Caption = caption == nullptr ? "" : caption;
  if (TheKit().Window != nullptr) {
    SDL_SetWindowTitle(TheKit().Window, TheKit().Settings.Caption.c_str());
  }
  return 0;
}

int ChangeWindowMode(int windowed) {
  TheKit().Settings.Windowed = windowed != 0;
  return 0;
}

int SetLogFileEnabled(int) { return 0; }

// --- Start and end. ---

int StartKit(void) {
  Kit& kit = TheKit();
  if (kit.Started) {
    return -1;
  }
  if (!TakeLockUnlessHeld(&kit)) {
    return -1;
  }
  kit.Started = true;
  kit.Closed = false;
  const bool wantsHardware = WantsHardwareRenderer();
  if (!StartVideo(kit) || !OpenWindowAndRenderer(&kit, wantsHardware)) {
    ReleaseEverything(&kit);
    return -1;
  }
  kit.LenientFocus = IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  OpenAudio(&kit);
  SeedRandomFromClock();
  FillPicture(&kit.BackScreen, PackPixel(0, 0, 0, 255));
  return 0;
}

int ShutDownKit(void) {
  ReleaseEverything(&TheKit());
  return 0;
}

// --- Window messages. ---

int PumpWindowMessages(void) {
  Kit& kit = TheKit();
  if (!kit.Started) {
    return 1;
  }
  HandlePendingEvents(&kit);
  while (!kit.Closed && !WindowIsActive(kit)) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitSliceMs * 5) != 0) {
      HandleEvent(&kit, event);
    }
    HandlePendingEvents(&kit);
  }
  return kit.Closed ? 1 : 0;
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
  FillPicture(&TheKit().BackScreen, PackPixel(0, 0, 0, 255));
  return 0;
}

int DrawImageAt(int x, int y, int image, int transparent) {
  const Image* found = FindImage(image);
  if (found == nullptr) {
    return -1;
  }
  DrawImageOnto(&TheKit().BackScreen, *found, x, y, transparent != 0, TheKit().Tint);
  return 0;
}

int PresentFrame(void) {
  Kit& kit = TheKit();
  if (kit.Renderer == nullptr) {
    return 0;
  }
  SDL_UpdateTexture(kit.Texture, nullptr, kit.BackScreen.Pixels.data(), PictureWidth * 4);
  // In a window the picture covers every pixel; only the full screen has borders to clear.
  if (!kit.Settings.Windowed) {
    SDL_RenderClear(kit.Renderer);
  }
  SDL_RenderCopy(kit.Renderer, kit.Texture, nullptr, nullptr);
  const double delay = PacerDelayBeforePresent(&kit.Pacer, SteadyMilliseconds());
  if (delay > 0) {
    SleepMilliseconds(delay);
  }
  const double start = SteadyMilliseconds();
  SDL_RenderPresent(kit.Renderer);
  PacerRecordPresent(&kit.Pacer, start, SteadyMilliseconds());
  return 0;
}

int SetDrawColourScale(int red, int green, int blue) {
  DrawTint& tint = TheKit().Tint;
  tint.Red = ClampColourValue(red);
  tint.Green = ClampColourValue(green);
  tint.Blue = ClampColourValue(blue);
  return 0;
}

int SetBlendState(int mode, int amount) {
  TheKit().Tint.Opacity = mode == BlendAlpha ? ClampColourValue(amount) : 255;
  return 0;
}

// --- Sound. ---

int LoadSoundHandle(const char* path, int buffers) {
  Kit& kit = TheKit();
  SayWhenAssetFolderIsMissing(&kit, path);
  if (!kit.AudioOpen) {
    return -1;
  }
  SoundVoices voices;
  voices.Chunk = LoadWavFile(path);
  if (voices.Chunk == nullptr) {
    return -1;
  }
  voices.Buffers = buffers < 1 ? 1 : (buffers > MaxSoundBuffers ? MaxSoundBuffers : buffers);
  voices.FirstChannel = kit.ChannelsInUse;
  kit.ChannelsInUse += voices.Buffers;
  Mix_AllocateChannels(kit.ChannelsInUse);
  kit.Sounds.push_back(voices);
  return FirstSoundHandle + static_cast<int>(kit.Sounds.size()) - 1;
}

int PlaySoundHandle(int sound, int, int) {
  SoundVoices* voices = FindSound(sound);
  if (voices == nullptr) {
    return -1;
  }
  // Playing on a channel that still sounds cuts it off and starts again from the beginning.
  Mix_PlayChannel(TakeNextVoiceChannel(voices), voices->Chunk, 0);
  return 0;
}

// --- Input. ---

int ReadKeyboardState(char* keyStates) {
  if (keyStates == nullptr || !TheKit().Started) {
    return -1;
  }
  int count = 0;
  const Uint8* states = SDL_GetKeyboardState(&count);
  FillKeyStates(states, count, keyStates);
  return 0;
}

int WaitForAnyInput(void) {
  Kit& kit = TheKit();
  if (!kit.Started) {
    return -1;
  }
  HandlePendingEvents(&kit);
  while (!kit.Closed && AnyInputHeld(kit)) {
    SDL_Delay(WaitSliceMs / 4);
    HandlePendingEvents(&kit);
  }
  while (!kit.Closed) {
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

const Picture& KitPicture() { return TheKit().BackScreen; }

int PlayingBuffersOf(int sound) {
  const SoundVoices* voices = FindSound(sound);
  if (voices == nullptr) {
    return -1;
  }
  int playing = 0;
  for (int i = 0; i < voices->Buffers; ++i) {
    playing += Mix_Playing(voices->FirstChannel + i);
  }
  return playing;
}

bool KitUsesSoftwareRenderer() { return TheKit().SoftwareRenderer; }
