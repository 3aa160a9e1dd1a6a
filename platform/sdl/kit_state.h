// The kit's state and what its files (start, window, drawing, input, sound) share with each other.
#ifndef KUMORIN_PLATFORM_SDL_KIT_STATE_H
#define KUMORIN_PLATFORM_SDL_KIT_STATE_H

#include <SDL.h>

#include <set>
#include <string>
#include <vector>

#include "platform/sdl/file_bytes.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/idle_pumps.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/running_lock.h"
#include "platform/sdl/sound_bank.h"

// What the game asks for before StartKit.
struct KitSettings {
  bool ShowIcon = false;
  bool Windowed = true;
  std::string Caption = "KUMORIN2013";
};

// The window, the renderer that presents the back screen, and the images drawn into it.
struct KitVideo {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  bool SoftwareRenderer = false;
  FramePacer Pacer;
  Picture BackScreen;
  DrawTint Tint;
  std::vector<Image> Images;
};

struct KitInput {
  bool Closed = false;
  bool LenientFocus = false;  // a video driver with no user, where nothing ever takes the focus
  IdlePumps Pumps;
  std::vector<SDL_Joystick*> Joysticks;
};

struct KitAudio {
  bool Open = false;
  int ChannelsInUse = 0;
  std::vector<SoundVoices> Sounds;
};

struct Kit {
  KitSettings Settings;
  bool Started = false;
  RunningLock Lock;
  KitVideo Video;
  KitInput Input;
  KitAudio Audio;
  std::set<std::string> CheckedAssetFolders;
};

// --- Start and end (kit.cpp). ---

Kit& TheKit();
// One line on standard error after the program's name: why it cannot start, or what it goes
// without.
void TellPlayer(const Kit& kit, const std::string& line);
// Tells the player what failed and SDL's reason; returns false.
bool RefuseWithSdlError(const Kit& kit, const char* what);
// The first load from a folder that is missing names it on standard error.
void SayWhenAssetFolderIsMissing(Kit* kit, const char* path);
// A load that found a folder, FIFO, device or socket in the asset's place names it on standard
// error; the asset counts as missing.
void SayWhenAssetIsNotRegular(const Kit& kit, const char* path, FileBytesResult read);

// --- Window and renderer (kit_window.cpp). ---

// Whether to try the hardware renderer first; asked before SDL starts, since the probe forks.
bool WantsHardwareRenderer();
// Starts SDL's video; false, with the reason told, where there is no display to show a window on.
bool StartVideo(const Kit& kit);
// False, with the reason told, when the window or a renderer cannot be set up.
bool OpenWindowAndRenderer(Kit* kit, bool wantsHardware);
// Releases the images, the renderer and the window.
void CloseVideo(KitVideo* video);

// --- Input (kit_input.cpp). ---

// After the window has opened: the window counts as open, and pads are watched for.
void StartInput(Kit* kit);
void CloseInput(KitInput* input);

// --- Sound (kit_sound.cpp). ---

// Opens the sound device; without one the kit runs silent.
void OpenAudio(KitAudio* audio);
// Releases every sound and the device.
void CloseAudio(KitAudio* audio);

#endif
