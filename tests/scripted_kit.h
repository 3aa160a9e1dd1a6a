// A scripted implementation of the kit for tests: scripted keys, clock, chance and window, and a
// record of every frame, draw call, sound, message box and shut-down.
#ifndef KUMORIN_TESTS_SCRIPTED_KIT_H
#define KUMORIN_TESTS_SCRIPTED_KIT_H

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"

struct DrawCall {
  std::string Image;  // the file's path; digit cells as "image/number.png[k]"; "(none)" for -1
  int X;
  int Y;
  int Transparent;
  int ScaleRed;
  int ScaleGreen;
  int ScaleBlue;
  int BlendMode;
  int BlendAmount;
};

// What one presented frame showed, and what happened while it was being made.
struct FrameRecord {
  std::vector<DrawCall> Draws;      // drawn since the last clear, in order
  std::vector<std::string> Sounds;  // sound paths started since the previous present
  int Time = 0;                     // the clock's reading when the frame was presented
  int WaitsForInput = 0;            // WaitForAnyInput calls since the previous present
};

struct MessageBoxRecord {
  std::string Text;
  std::string Caption;
  unsigned int Style;
};

// A key held from one frame to another, both inclusive; frame k is the one being made after k
// frames have been presented. ToFrame -1 holds it for ever.
struct KeyHold {
  int Key;
  int FromFrame;
  int ToFrame;
};

class ScriptedKit {
 public:
  ScriptedKit();
  ~ScriptedKit();
  ScriptedKit(const ScriptedKit&) = delete;
  ScriptedKit& operator=(const ScriptedKit&) = delete;

  // --- The script. ---
  std::vector<KeyHold> Holds;
  // When set, decides every key read instead of Holds (it sees the kit's counters).
  std::function<void(const ScriptedKit& kit, char* keys)> KeyScript;
  int Now = 1000;                                   // the virtual clock in ms, kept within 31 bits
  int MsPerFrame = 17;                              // added at every present
  std::function<void(ScriptedKit& kit)> OnPresent;  // after a frame is recorded
  std::function<void(ScriptedKit& kit)> OnWaitForAnyInput;  // when the game waits for input
  std::deque<int> RandomQueue;  // answers of RandomUpTo in turn; 0 once empty
  int CloseAfterFrame = -1;     // the pump after this many presents reports the window closed
  int CloseAtPump = -1;         // the pump call with this index (0-based) reports it closed
  bool FailStartKit = false;
  std::set<int> FailClearCalls;  // ClearDrawTarget call indices (0-based) that fail
  int FailClearFrom = -1;        // every clear from this call index on fails
  std::set<int> FailReadCalls;   // ReadKeyboardState call indices (0-based) that fail
  int FailReadFrom = -1;
  std::set<std::string> MissingFiles;  // image and sound paths whose loads fail
  int MaxFrames = 200000;              // a runaway script closes the window here and sets Stuck

  // --- The record. ---
  std::vector<FrameRecord> Frames;
  FrameRecord Current;              // the back screen and sounds not presented yet
  std::vector<std::string> Events;  // every kit call in order, e.g. "StartKit", "Present"
  std::vector<MessageBoxRecord> MessageBoxes;
  std::vector<int> RandomRanges;  // the n of each RandomUpTo call
  int ShutDownCalls = 0;
  int ExitCode = 0;
  bool Closed = false;
  bool Stuck = false;
  int PumpCalls = 0;
  int ClearCalls = 0;
  int ReadCalls = 0;
  int PumpsSincePresent = 0;
  int ReadsSincePresent = 0;
  int ScaleRed = 255, ScaleGreen = 255, ScaleBlue = 255;
  int BlendMode = 0, BlendAmount = 0;
  std::vector<std::string> ImagePaths;  // handle -> path
  std::vector<std::string> SoundPaths;  // handle -> path

  // --- Driving. ---
  // Runs the program's WinMain and keeps its exit code.
  int RunWinMain();
  // Closes the window now: this pump call and every later one report it.
  void CloseWindow() { Closed = true; }
  // Holds a key from one frame to another (both inclusive; -1 for ever).
  void Hold(int key, int fromFrame, int toFrame = -1) {
    Holds.push_back({key, fromFrame, toFrame});
  }
  // Presses a key in one frame only.
  void Press(int key, int frame) { Hold(key, frame, frame); }
  int FrameCount() const { return static_cast<int>(Frames.size()); }
  bool IsHeld(int key) const;

  // --- Reading the record. ---
  // Every sound started, in order, over all frames and the unpresented rest.
  std::vector<std::string> AllSounds() const;
  // Index of the first presented frame that draws the image, or -1.
  int FirstFrameDrawing(const std::string& image) const;
  // The draws of a frame as "path@x,y" strings, handy for comparing whole pictures.
  static std::vector<std::string> Picture(const FrameRecord& frame);
  static bool Draws(const FrameRecord& frame, const std::string& image, int x, int y);

  static ScriptedKit* Active;
};

// One cue of a CuePlayer: once a presented frame shows what Shows looks for, Key goes down in the
// frame after the next one (so the screen has seen it up first) and is let go after that frame.
struct PlayerCue {
  std::function<bool(const FrameRecord& frame)> Shows;
  int Key;
  // Keeps the key down through what follows (a slide reads no keys) until a wait for Z release has
  // read it three times, so that the wait really waits.
  bool HoldIntoWait = false;
};

// A player for whole runs that takes its cues from the screen, in order; Attach installs it as the
// kit's KeyScript and OnPresent. With RaisePieces it also presses Up in every other play frame.
struct CuePlayer {
  std::vector<PlayerCue> Cues;
  size_t Done = 0;      // cues played
  int PressFrame = -1;  // frame the current cue's key goes down in; -1 until its picture shows
  bool RaisePieces = false;
  bool InPlay = false;

  void Attach(ScriptedKit& kit);
  void Keys(const ScriptedKit& kit, char* keys);
  void Presented(const ScriptedKit& kit);
};

// The sounds, by the paths the game loads them from.
extern const char* const CursorSound;
extern const char* const ConfirmSound;
extern const char* const MoveSound;
extern const char* const TurnSound;
extern const char* const ClearSound;

// The indices of the presented frames that started the sound, once per start.
std::vector<int> FramesWithSound(const ScriptedKit& kit, const std::string& sound);

// --- What a frame shows. ---

using FrameTest = std::function<bool(const FrameRecord& frame)>;

// Whether the frame draws the image anywhere.
bool DrawsImage(const FrameRecord& frame, const std::string& image);
// The frame draws the image at (x, y).
FrameTest Shows(const std::string& image, int x, int y);
// The frame draws the image at (x, y) and nowhere draws absent (the screen a slide leaves).
FrameTest ShowsWithout(const std::string& image, int x, int y, const std::string& absent);
// The title's entry frame with the cursor on its start item, whose draw order differs from the
// fades that show the same picture.
bool TitleEntryFrame(const FrameRecord& frame);

// --- Wells for whole runs (on the Board as the program starts). ---

// The game's first bar completes row 11 (100 points); the second locks in the danger zone.
void WellOneBarFromARow();
// A piece that rises once more locks in the danger zone.
void WellFullAboveTheDangerZone();

// Puts the Board and the FallingPiece back as they are when the program starts.
void RestoreStartBoard();

// Runs the test inside a fresh temporary folder (the game opens its files relative to it).
class TempPlayFolder {
 public:
  TempPlayFolder();
  ~TempPlayFolder();
  TempPlayFolder(const TempPlayFolder&) = delete;
  TempPlayFolder& operator=(const TempPlayFolder&) = delete;
  const std::string& Path() const { return path_; }
  // Writes a file of raw bytes into the folder.
  void WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) const;
  // Reads a file's bytes; an empty vector and exists=false when it is missing.
  std::vector<unsigned char> ReadFile(const std::string& name, bool* exists = nullptr) const;
  // Every file name in the folder, sorted.
  std::vector<std::string> Files() const;

 private:
  std::string path_;
  std::string previous_;
};

// One screen handler run directly, as the main loop would run it after clearing and reading keys:
// a fresh play folder, a scripted kit, and a game state with its start values and assets.
struct HandlerRun {
  TempPlayFolder Folder;
  ScriptedKit Kit;
  GameState Game;
  HandlerRun() {
    SetStartValues(Game);
    LoadAssets(Game);
  }
};

// A game of the mode just ended with the score, as play hands it to the results: start values,
// assets, the score's shown digits, the game-over flag and the results screen next.
void SetUpFinishedGame(GameState& game, int mode, int score);

// The 20 bytes of a score table as the game stores it: five little-endian signed 32-bit ints.
std::vector<unsigned char> ScoreFileBytes(const std::vector<int>& entries);

#endif
