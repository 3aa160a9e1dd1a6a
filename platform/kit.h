// The platform kit: every window, drawing, sound, input, time and chance operation the game uses.
#ifndef KUMORIN_PLATFORM_KIT_H
#define KUMORIN_PLATFORM_KIT_H

// Key-state buffer indices (keyboard scan codes); a byte is 1 while its key is held.
enum {
  KeyEscape = 0x01,
  KeyZ = 0x2C,
  KeyUp = 0xC8,
  KeyLeft = 0xCB,
  KeyRight = 0xCD,
  KeyDown = 0xD0,
  KeyStateSize = 256
};

// SelectDrawTarget's value for the off-screen back screen that PresentFrame shows.
enum { DrawTargetBackScreen = -2 };

// PlaySoundHandle's play type: start in the background and return at once.
enum { PlayInBackground = 1 };

// SetBlendState's modes.
enum { BlendNone = 0, BlendAlpha = 1 };

// MessageBoxA style flags used by the game.
enum { MessageBoxOk = 0x0, MessageBoxIconWarning = 0x30 };

// --- Settings made before StartKit; each returns 0 (there is nothing to fail). ---

// Chooses the icon compiled into the program under resourceId for the window; -1 if there is none.
int SetWindowIconResource(int resourceId);
// Sets the window title; it also names the already-running check of StartKit.
int SetWindowCaption(const char* caption);
// 1 asks for a window, 0 for the full screen.
int ChangeWindowMode(int windowed);
// 0 turns the kit's log file off (the kit on this platform never writes one).
int SetLogFileEnabled(int enabled);

// --- Start and end. ---

// Opens the 640 x 480 window and the drawing, sound and keyboard. 0 on success; -1 when another
// copy is already running, when there is no display to show the window on, or when the window,
// renderer or keyboard cannot be set up, each with one line on standard error saying which. No
// sound device only leaves the game silent.
int StartKit(void);
// Releases every image and sound handle, the window and the running-copy lock. Returns 0.
int ShutDownKit(void);

// --- Window messages. ---

// Handles the window's events. 0 while the window is open; nonzero once it has been closed, at
// that call and every later one. Does not return while the window is minimised or unfocused.
// Called more times in a row with no frame presented than the game ever calls it between one frame
// loop and the next, it first gives the processor back for about a millisecond at each further
// call, so that a wait which presents nothing does not keep a core busy.
int PumpWindowMessages(void);

// --- Images. ---

// The first image or sound load from a folder that does not exist writes one line on standard
// error naming the folder and the absolute path looked at.

// Loads a PNG into an image handle (>= 0); -1 when the file is missing, corrupt or too large.
int LoadImageHandle(const char* path);
// Loads a PNG and cuts count cells of width x height, row by row from the top, left to right,
// into handles[0..count-1]. 0 on success; -1 on failure, with every handle set to -1.
int LoadImageCells(const char* path, int count, int across, int down, int width, int height,
                   int* handles);

// --- Drawing. ---

// Chooses where later drawing goes; the game passes DrawTargetBackScreen. 0, or -1 for another
// value.
int SelectDrawTarget(int target);
// Fills the back screen with black. 0 on success; -1 on failure.
int ClearDrawTarget(void);
// Draws a whole image at its own size with its top-left at (x, y), clipped at the screen's edges.
// transparent 1 blends by the image's alpha (an image without alpha leaves out its black pixels);
// 0 overwrites every pixel. Colour scale and blend state apply. 0, or -1 for a handle that is not
// a loaded image (which draws nothing).
int DrawImageAt(int x, int y, int image, int transparent);
// Shows the back screen, waiting for the vertical blank or pacing to 60 frames a second where
// that does not hold. Returns 0.
int PresentFrame(void);
// Multiplies the colour of all later drawing by value / 255, each value clamped to 0..255.
// Holds 255, 255, 255 until first set. Returns 0.
int SetDrawColourScale(int red, int green, int blue);
// BlendAlpha scales the alpha of later drawing by amount / 255 (clamped to 0..255); BlendNone turns
// that off. Returns 0.
int SetBlendState(int mode, int amount);

// --- Sound. ---

// Loads a WAV into a sound handle (>= 0) with `buffers` play buffers; -1 when the file is missing
// or corrupt, or there is no sound device.
int LoadSoundHandle(const char* path, int buffers);
// Starts the sound from its beginning on the next of its buffers in turn (the oldest is cut off
// when all are playing) and returns at once. 0, or -1 for a handle that is not a loaded sound.
int PlaySoundHandle(int sound, int playType, int fromStart);

// --- Input. ---

// Fills keyStates[0..255] with 1 for each held key and 0 for the rest. 0 on success; -1 on failure.
int ReadKeyboardState(char* keyStates);
// Waits until no key, mouse button or pad button is down, then until one is pressed over the
// window; returns at once once the window has been closed. Returns 0, or -1 when it was closed.
int WaitForAnyInput(void);

// --- Time and chance. ---

// Milliseconds in 31 bits: counts up from an arbitrary start and wraps to 0 after 2^31 ms.
int GetMillisecondCount(void);
// A uniform integer from 0 to n inclusive (Mersenne Twister seeded from the clock at start).
int RandomUpTo(int n);

// --- Messages. ---

// Writes caption and text to standard error and shows them in a modal box with one OK button,
// whatever the locale; strings are UTF-8. Returns 1 (the OK button).
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned int style);

// --- The game's entry point, provided by the game and called by the platform's main(). ---

// Returns the program's exit code: -1 when the kit fails to start, 0 on every other way out.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);

#endif
