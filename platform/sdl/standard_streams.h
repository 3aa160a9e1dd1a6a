// Keeping the standard stream numbers away from the files and sockets the program opens.
#ifndef KUMORIN_PLATFORM_SDL_STANDARD_STREAMS_H
#define KUMORIN_PLATFORM_SDL_STANDARD_STREAMS_H

// Opens the null device onto standard input, output or error where one was closed at start, so
// that no lock file or display connection takes its number and receives what others write there.
// Call before anything else opens a file.
void OpenNullDeviceOntoClosedStandardStreams();

#endif
