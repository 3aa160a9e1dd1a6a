// Telling SDL's video drivers that show a window from those that only draw into memory.
#ifndef KUMORIN_PLATFORM_SDL_VIDEO_DRIVER_H
#define KUMORIN_PLATFORM_SDL_VIDEO_DRIVER_H

// True for SDL's drivers whose windows never reach a screen ("dummy", "offscreen").
bool IsHeadlessVideoDriver(const char* driver);
// True when the driver shows real windows, or when the user asked for it by name: requested is
// the SDL_VIDEODRIVER setting, one driver name or several separated by commas (null when unset).
bool VideoDriverIsAcceptable(const char* driver, const char* requested);

#endif
