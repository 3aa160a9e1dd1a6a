// The translation of SDL's key scan codes into the key-state buffer's scan codes.
#ifndef KUMORIN_PLATFORM_SDL_SCAN_CODES_H
#define KUMORIN_PLATFORM_SDL_SCAN_CODES_H

#include <SDL.h>

// The key-state index of an SDL scan code, or 0 for a key that has none.
int KeyStateIndexOf(SDL_Scancode scancode);
// Fills keyStates[0..255] from SDL's keyboard state array of count entries.
void FillKeyStates(const Uint8* sdlStates, int count, char* keyStates);

#endif
