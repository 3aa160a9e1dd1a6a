// The X calls that tests make on the game's windows from outside: find, read, focus.
#ifndef KUMORIN_TESTS_SDL_X_WINDOWS_H
#define KUMORIN_TESTS_SDL_X_WINDOWS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Each call takes an open X connection (a Display*) as a plain pointer, so that a test that also
// includes SDL's headers need not include Xlib, whose macros clash with names there.

// The bytes of the window's WM_NAME, whatever their encoding; empty when it has none.
std::string XWindowName(void* display, unsigned long window);
// Whether the server shows the window now (mapped, and its parents too).
bool XWindowIsShown(void* display, unsigned long window);
// The first top-level window for which the test holds, or 0.
unsigned long FindTopLevelWindow(void* display, const std::function<bool(unsigned long)>& wanted);
// The window's picture as 0xRRGGBB pixels, row by row; false when it cannot be read.
bool ReadWindowPixels(void* display, unsigned long window, int* width, int* height,
                      std::vector<std::uint32_t>* pixels);
// Gives the window the keyboard focus, and waits until the server has done it.
void FocusXWindow(void* display, unsigned long window);

#endif
