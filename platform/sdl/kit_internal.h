// Views into the kit's state for its own tests: the picture and the sound buffers in use.
#ifndef KUMORIN_PLATFORM_SDL_KIT_INTERNAL_H
#define KUMORIN_PLATFORM_SDL_KIT_INTERNAL_H

#include "platform/sdl/picture.h"

// The back screen that drawing goes to and PresentFrame shows.
const Picture& KitPicture();
// How many play buffers of the sound are sounding now; -1 for a handle that is no sound.
int PlayingBuffersOf(int sound);
// True once StartKit chose SDL's software renderer.
bool KitUsesSoftwareRenderer();
// How many message pump calls have given the processor back since StartKit.
long long IdlePumpSleeps();

#endif
