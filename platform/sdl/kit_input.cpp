// Input: the window's events and the message pump, the keyboard state and the wait for any input.
#include <SDL.h>

#include "platform/kit.h"
#include "platform/sdl/clock.h"
#include "platform/sdl/kit_internal.h"
#include "platform/sdl/kit_state.h"
#include "platform/sdl/scan_codes.h"
#include "platform/sdl/video_driver.h"

namespace {

constexpr int WaitSliceMs = 20;
constexpr double IdlePumpSleepMs = 1.0;

bool WindowIsActive(const Kit& kit) {
  const Uint32 flags = SDL_GetWindowFlags(kit.Video.Window);
  if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
    return false;
  }
  return kit.Input.LenientFocus || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void HandleEvent(KitInput* input, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      input->Closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        input->Closed = true;
      }
      break;
    case SDL_JOYDEVICEADDED: {
      SDL_Joystick* joystick = SDL_JoystickOpen(event.jdevice.which);
      if (joystick != nullptr) {
        input->Joysticks.push_back(joystick);
      }
      break;
    }
    default:
      break;
  }
}

// A wait that presents no frame, such as the one for a key's release, calls the pump over and over
// with nothing in between to slow it: it would keep a core busy for as long as the key is held.
// The hand-overs from one frame loop to the next pump a few times without a present too, and read
// the clock in between: they must not be stretched, so only a longer run of calls sleeps. The game
// reads the clock itself, so the sleep can only stretch a wait a little.
void SleepWhenPumpsPresentNothing(IdlePumps* pumps) {
  if (pumps->SincePresent <= PumpsBeforeIdleSleep) {
    pumps->SincePresent += 1;
  }
  if (pumps->SincePresent > PumpsBeforeIdleSleep) {
    SleepMilliseconds(IdlePumpSleepMs);
    pumps->Sleeps += 1;
  }
}

void HandlePendingEvents(KitInput* input) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    HandleEvent(input, event);
  }
}

bool IsPress(const SDL_Event& event) {
  return (event.type == SDL_KEYDOWN && event.key.repeat == 0) ||
         event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN ||
         event.type == SDL_CONTROLLERBUTTONDOWN;
}

bool AnyInputHeld(const KitInput& input) {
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
  for (SDL_Joystick* joystick : input.Joysticks) {
    for (int button = 0; button < SDL_JoystickNumButtons(joystick); ++button) {
      if (SDL_JoystickGetButton(joystick, button) != 0) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void StartInput(Kit* kit) {
  kit->Input.Closed = false;
  kit->Input.Pumps = IdlePumps{};
  kit->Input.LenientFocus = IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

void CloseInput(KitInput* input) {
  for (SDL_Joystick* joystick : input->Joysticks) {
    SDL_JoystickClose(joystick);
  }
  input->Joysticks.clear();
}

// --- Window messages. ---

int PumpWindowMessages(void) {
  Kit& kit = TheKit();
  if (!kit.Started) {
    return 1;
  }
  SleepWhenPumpsPresentNothing(&kit.Input.Pumps);
  KitInput& input = kit.Input;
  HandlePendingEvents(&input);
  while (!input.Closed && !WindowIsActive(kit)) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitSliceMs * 5) != 0) {
      HandleEvent(&input, event);
    }
    HandlePendingEvents(&input);
  }
  return input.Closed ? 1 : 0;
}

long long IdlePumpSleeps() { return TheKit().Input.Pumps.Sleeps; }

// --- Keys. ---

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
  KitInput& input = kit.Input;
  HandlePendingEvents(&input);
  while (!input.Closed && AnyInputHeld(input)) {
    SDL_Delay(WaitSliceMs / 4);
    HandlePendingEvents(&input);
  }
  while (!input.Closed) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitSliceMs) == 0) {
      continue;
    }
    HandleEvent(&input, event);
    if (IsPress(event)) {
      return 0;
    }
  }
  return -1;
}
