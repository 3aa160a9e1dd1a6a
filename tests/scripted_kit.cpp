// The scripted kit's implementation of every kit operation, and the tests' folder helpers.
#include "tests/scripted_kit.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "game/board.h"
#include "platform/kit.h"
#include "tests/start_board.h"

// The single kit that every free kit function below reaches through Kit(); the constructor sets it
// and the destructor clears it.
ScriptedKit* ScriptedKit::Active = nullptr;

namespace {

// Spinning waits (the results' pause) need time to pass without frames: after this many pumps
// without a present, every further pump moves the clock on by one millisecond.
constexpr int IdlePumpsBeforeTimePasses = 50;
// A wait that never ends is a broken script or a broken game: close the window and say so.
constexpr int RunawayCallsWithoutPresent = 2000000;

// A kit call made outside any test's ScriptedKit stops the process with a message, instead of
// dereferencing null.
ScriptedKit& Kit() {
  if (ScriptedKit::Active == nullptr) {
    std::fprintf(stderr, "kit call without an active ScriptedKit\n");
    std::abort();
  }
  return *ScriptedKit::Active;
}

// Clamps to 0..255; for example, -5 gives 0 and 300 gives 255.
int Clamp255(int value) { return std::min(255, std::max(0, value)); }

// The addition is done unsigned and masked to 31 bits, so the clock wraps to 0 instead of
// overflowing; 0x7FFFFFFF plus 1 gives 0.
void AdvanceClock(ScriptedKit& kit, int ms) {
  kit.Now = static_cast<int>((static_cast<unsigned int>(kit.Now) + static_cast<unsigned int>(ms)) &
                             0x7FFFFFFFu);
}

// A call fails if its index is listed, or if a start index is set (from >= 0) and the index has
// reached it. With calls {2} and from 5, calls 2, 5, 6 and so on fail; a from of -1 turns the
// range off.
bool CallFails(const std::set<int>& calls, int from, int index) {
  return calls.count(index) != 0 || (from >= 0 && index >= from);
}

// Closing the window makes the game's next pump return 1, so a stuck loop can end; Stuck records
// why.
void StopRunaway(ScriptedKit& kit) {
  kit.Stuck = true;
  kit.Closed = true;
}

}  // namespace

// Only one kit may exist at a time, because the kit functions find it through the static pointer.
// The board is a global, so it is reset here to keep one test's board from leaking into the next.
ScriptedKit::ScriptedKit() {
  if (Active != nullptr) {
    throw std::logic_error("only one ScriptedKit at a time");
  }
  Active = this;
  RestoreStartBoard();
}

ScriptedKit::~ScriptedKit() { Active = nullptr; }

// Runs the game's entry point with empty arguments and keeps its return value for the test.
int ScriptedKit::RunWinMain() {
  ExitCode = WinMain(nullptr, nullptr, nullptr, 0);
  return ExitCode;
}

// The hold range is inclusive at both ends, and a negative ToFrame means the hold never ends. The
// frame is the current frame count.
bool ScriptedKit::IsHeld(int key) const {
  int frame = FrameCount();
  for (const KeyHold& hold : Holds) {
    if (hold.Key == key && frame >= hold.FromFrame && (hold.ToFrame < 0 || frame <= hold.ToFrame)) {
      return true;
    }
  }
  return false;
}

// Sounds from presented frames come first, in order, then those already played into the frame not
// yet presented.
std::vector<std::string> ScriptedKit::AllSounds() const {
  std::vector<std::string> sounds;
  for (const FrameRecord& frame : Frames) {
    sounds.insert(sounds.end(), frame.Sounds.begin(), frame.Sounds.end());
  }
  sounds.insert(sounds.end(), Current.Sounds.begin(), Current.Sounds.end());
  return sounds;
}

// Only presented frames are searched; the frame being built is not. Returns -1 if no frame draws
// the image.
int ScriptedKit::FirstFrameDrawing(const std::string& image) const {
  for (size_t k = 0; k < Frames.size(); ++k) {
    for (const DrawCall& draw : Frames[k].Draws) {
      if (draw.Image == image) {
        return static_cast<int>(k);
      }
    }
  }
  return -1;
}

// Lists each draw as "image@x,y" in draw order; transparency, colour and blend are left out, so
// tests can compare whole pictures.
std::vector<std::string> ScriptedKit::Picture(const FrameRecord& frame) {
  std::vector<std::string> picture;
  for (const DrawCall& draw : frame.Draws) {
    picture.push_back(draw.Image + "@" + std::to_string(draw.X) + "," + std::to_string(draw.Y));
  }
  return picture;
}

bool ScriptedKit::Draws(const FrameRecord& frame, const std::string& image, int x, int y) {
  for (const DrawCall& draw : frame.Draws) {
    if (draw.Image == image && draw.X == x && draw.Y == y) {
      return true;
    }
  }
  return false;
}

const char* const CursorSound = "sound/cursor33.wav";
const char* const ConfirmSound = "sound/fall06.wav";
const char* const MoveSound = "sound/se_hibikinomori_se_finger01.wav";
const char* const TurnSound = "sound/se_hibikinomori_se_sound11.wav";
const char* const ClearSound = "sound/se_hibikinomori_system49.wav";

// A frame appears once for each time the sound was played in it, so two plays in one frame list
// that frame twice.
std::vector<int> FramesWithSound(const ScriptedKit& kit, const std::string& sound) {
  std::vector<int> frames;
  for (int k = 0; k < kit.FrameCount(); ++k) {
    for (const std::string& played : kit.Frames[k].Sounds) {
      if (played == sound) {
        frames.push_back(k);
      }
    }
  }
  return frames;
}

bool DrawsImage(const FrameRecord& frame, const std::string& image) {
  return std::any_of(frame.Draws.begin(), frame.Draws.end(),
                     [&](const DrawCall& draw) { return draw.Image == image; });
}

// Both lambdas capture by value, so the returned test still works after the caller's strings are
// gone.
FrameTest Shows(const std::string& image, int x, int y) {
  return [=](const FrameRecord& frame) { return ScriptedKit::Draws(frame, image, x, y); };
}

FrameTest ShowsWithout(const std::string& image, int x, int y, const std::string& absent) {
  return [=](const FrameRecord& frame) {
    return ScriptedKit::Draws(frame, image, x, y) && !DrawsImage(frame, absent);
  };
}

// Matches only a frame with exactly these four draws, in this order and at these places.
bool TitleEntryFrame(const FrameRecord& frame) {
  return ScriptedKit::Picture(frame) ==
         std::vector<std::string>{"image/title.png@0,0", "image/cursor.png@192,288",
                                  "image/s_setu.png@200,224", "image/Tstart.png@160,416"};
}

// Changes only rows 10 and 11, columns 2 to 9: row 10 is landed except column 9, and row 11 is
// landed except columns 4 to 6.
void WellOneBarFromARow() {
  for (int c = 2; c <= 9; ++c) {
    Board[10][c] = c == 9 ? CellEmpty : CellLanded;
    Board[11][c] = c >= 4 && c <= 6 ? CellEmpty : CellLanded;
  }
}

// Sets row 11, columns 2 to 8, to landed and leaves every other cell as it was.
void WellFullAboveTheDangerZone() {
  for (int c = 2; c <= 8; ++c) {
    Board[11][c] = CellLanded;
  }
}

// Every cell is taken from StartBoardCell, and the falling piece is cleared.
void RestoreStartBoard() {
  for (int r = 0; r < BoardRows; ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      Board[r][c] = StartBoardCell(r, c);
    }
  }
  FallingPiece = {0, 0, 0, 0};
}

// --- The cue player. ---

void CuePlayer::Attach(ScriptedKit& kit) {
  // Both callbacks capture this, so the player must stay alive for as long as the kit may call
  // them.
  kit.KeyScript = [this](const ScriptedKit& k, char* keys) { Keys(k, keys); };
  kit.OnPresent = [this](ScriptedKit& k) { Presented(k); };
}

// During play, KeyUp is pressed on every even frame. Once the press frame is reached, the cue's
// key is pressed. A HoldIntoWait cue keeps the key down until more than three reads have happened
// since the last present, or until 400 frames have passed. Any other cue presses only on the press
// frame itself. When the press is over, the read that notices it leaves the key up and moves on to
// the next cue.
void CuePlayer::Keys(const ScriptedKit& kit, char* keys) {
  if (InPlay && kit.FrameCount() % 2 == 0) {
    keys[KeyUp] = 1;
  }
  if (PressFrame < 0 || kit.FrameCount() < PressFrame) {
    return;
  }
  // PressFrame is set only while Done < Cues.size(), so this index stays in range.
  const PlayerCue& cue = Cues[Done];
  bool over = cue.HoldIntoWait ? kit.ReadsSincePresent > 3 || kit.FrameCount() > PressFrame + 400
                               : kit.FrameCount() > PressFrame;
  if (over) {
    Done += 1;
    PressFrame = -1;
    return;
  }
  keys[cue.Key] = 1;
}

// InPlay is true only when the frame starts with an opaque stage.png draw and draws no shutter. If
// no press is pending and the next cue recognises this frame, the press is scheduled for the
// following frame.
void CuePlayer::Presented(const ScriptedKit& kit) {
  const FrameRecord& frame = kit.Frames.back();
  if (RaisePieces) {
    bool playPicture = !frame.Draws.empty() && frame.Draws.front().Image == "image/stage.png" &&
                       frame.Draws.front().Transparent == 0;
    bool shutters = false;
    for (const DrawCall& draw : frame.Draws) {
      shutters = shutters || draw.Image == "image/shutter.png";
    }
    InPlay = playPicture && !shutters;
  }
  if (PressFrame < 0 && Done < Cues.size() && Cues[Done].Shows(frame)) {
    PressFrame = kit.FrameCount() + 1;
  }
}

// --- The kit operations. ---

int SetWindowIconResource(int resourceId) {
  // This call and the three after it only log their argument and report success.
  Kit().Events.push_back("SetWindowIconResource:" + std::to_string(resourceId));
  return 0;
}

int SetWindowCaption(const char* caption) {
  Kit().Events.push_back(std::string("SetWindowCaption:") + caption);
  return 0;
}

int ChangeWindowMode(int windowed) {
  Kit().Events.push_back("ChangeWindowMode:" + std::to_string(windowed));
  return 0;
}

int SetLogFileEnabled(int enabled) {
  Kit().Events.push_back("SetLogFileEnabled:" + std::to_string(enabled));
  return 0;
}

int StartKit(void) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back("StartKit");
  // The call is logged even when it is made to fail.
  return kit.FailStartKit ? -1 : 0;
}

int ShutDownKit(void) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back("ShutDownKit");
  kit.ShutDownCalls += 1;
  return 0;
}

int PumpWindowMessages(void) {
  ScriptedKit& kit = Kit();
  // The index is taken before the increment, so CloseAtPump is zero-based. After 50 pumps without
  // a present, each further pump moves the clock on by 1 ms.
  int index = kit.PumpCalls++;
  kit.PumpsSincePresent += 1;
  if (kit.PumpsSincePresent > IdlePumpsBeforeTimePasses) {
    AdvanceClock(kit, 1);
  }
  if (kit.PumpsSincePresent > RunawayCallsWithoutPresent) {
    StopRunaway(kit);
  }
  if (index == kit.CloseAtPump) {
    kit.Closed = true;
  }
  if (kit.CloseAfterFrame >= 0 && kit.FrameCount() >= kit.CloseAfterFrame) {
    kit.Closed = true;
  }
  kit.Events.push_back("Pump");
  // Once Closed is set, nothing here clears it, so every later pump returns 1.
  return kit.Closed ? 1 : 0;
}

// The handle is the image's index in ImagePaths. A missing file returns -1 and adds nothing, so
// later handles are unchanged.
int LoadImageHandle(const char* path) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back(std::string("LoadImage:") + path);
  if (kit.MissingFiles.count(path) != 0) {
    return -1;
  }
  kit.ImagePaths.push_back(path);
  return static_cast<int>(kit.ImagePaths.size()) - 1;
}

// Each cell is recorded as "path[k]" with its own handle. For a missing file, all count slots get
// -1; handles must have room for count entries.
int LoadImageCells(const char* path, int count, int across, int down, int width, int height,
                   int* handles) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back(std::string("LoadImageCells:") + path + ":" + std::to_string(count) + "," +
                       std::to_string(across) + "," + std::to_string(down) + "," +
                       std::to_string(width) + "," + std::to_string(height));
  bool missing = kit.MissingFiles.count(path) != 0;
  for (int k = 0; k < count; ++k) {
    if (missing) {
      handles[k] = -1;
      continue;
    }
    kit.ImagePaths.push_back(std::string(path) + "[" + std::to_string(k) + "]");
    handles[k] = static_cast<int>(kit.ImagePaths.size()) - 1;
  }
  return missing ? -1 : 0;
}

int SelectDrawTarget(int target) {
  Kit().Events.push_back("SelectDrawTarget:" + std::to_string(target));
  // Only the back screen is accepted as a draw target.
  return target == DrawTargetBackScreen ? 0 : -1;
}

int ClearDrawTarget(void) {
  ScriptedKit& kit = Kit();
  // Failed calls still count toward the index, and a failed clear keeps the draws already made.
  int index = kit.ClearCalls++;
  kit.Events.push_back("Clear");
  if (CallFails(kit.FailClearCalls, kit.FailClearFrom, index)) {
    return -1;
  }
  kit.Current.Draws.clear();
  return 0;
}

int DrawImageAt(int x, int y, int image, int transparent) {
  ScriptedKit& kit = Kit();
  // An unknown handle is still recorded as "(none)" so the picture shows it, but the call returns
  // -1. Each draw carries the colour scale and blend in force at that moment.
  bool known = image >= 0 && image < static_cast<int>(kit.ImagePaths.size());
  DrawCall draw{known ? kit.ImagePaths[static_cast<size_t>(image)] : "(none)",
                x,
                y,
                transparent,
                kit.ScaleRed,
                kit.ScaleGreen,
                kit.ScaleBlue,
                kit.BlendMode,
                kit.BlendAmount};
  kit.Current.Draws.push_back(draw);
  return known ? 0 : -1;
}

int PresentFrame(void) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back("Present");
  // The frame is stamped with the clock before the clock moves on, so a frame's Time is the moment
  // it was presented.
  kit.Current.Time = kit.Now;
  kit.Frames.push_back(kit.Current);
  // The back screen keeps its picture until the next clear; only the sounds start afresh.
  kit.Current.Sounds.clear();
  kit.Current.WaitsForInput = 0;
  kit.PumpsSincePresent = 0;
  kit.ReadsSincePresent = 0;
  AdvanceClock(kit, kit.MsPerFrame);
  if (kit.FrameCount() >= kit.MaxFrames) {
    StopRunaway(kit);
  }
  // The callback runs after the frame is stored, so Frames.back() is the frame just presented.
  if (kit.OnPresent) {
    kit.OnPresent(kit);
  }
  return 0;
}

int SetDrawColourScale(int red, int green, int blue) {
  ScriptedKit& kit = Kit();
  // Only the red value goes into the log; all three are clamped.
  kit.Events.push_back("SetDrawColourScale:" + std::to_string(red));
  kit.ScaleRed = Clamp255(red);
  kit.ScaleGreen = Clamp255(green);
  kit.ScaleBlue = Clamp255(blue);
  return 0;
}

int SetBlendState(int mode, int amount) {
  ScriptedKit& kit = Kit();
  kit.BlendMode = mode;
  // Only the amount is clamped; the mode is stored as given.
  kit.BlendAmount = Clamp255(amount);
  return 0;
}

int LoadSoundHandle(const char* path, int buffers) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back(std::string("LoadSound:") + path + ":" + std::to_string(buffers));
  if (kit.MissingFiles.count(path) != 0) {
    return -1;
  }
  kit.SoundPaths.push_back(path);
  return static_cast<int>(kit.SoundPaths.size()) - 1;
}

int PlaySoundHandle(int sound, int playType, int fromStart) {
  ScriptedKit& kit = Kit();
  bool known = sound >= 0 && sound < static_cast<int>(kit.SoundPaths.size());
  // Only a background play from the start is accepted; any other request returns -1 and records no
  // sound.
  if (!known || playType != PlayInBackground || fromStart != 1) {
    return -1;
  }
  const std::string& path = kit.SoundPaths[static_cast<size_t>(sound)];
  kit.Current.Sounds.push_back(path);
  kit.Events.push_back("Sound:" + path);
  return 0;
}

int ReadKeyboardState(char* keyStates) {
  ScriptedKit& kit = Kit();
  int index = kit.ReadCalls++;
  kit.ReadsSincePresent += 1;
  kit.Events.push_back("ReadKeys");
  if (kit.ReadsSincePresent > RunawayCallsWithoutPresent) {
    StopRunaway(kit);
  }
  // A failed read returns before the buffer is cleared, so the caller's earlier key states are
  // left in place.
  if (CallFails(kit.FailReadCalls, kit.FailReadFrom, index)) {
    return -1;
  }
  std::memset(keyStates, 0, KeyStateSize);
  // A key script, when set, takes the place of the Holds list entirely. The buffer must hold
  // KeyStateSize bytes.
  if (kit.KeyScript) {
    kit.KeyScript(kit, keyStates);
  } else {
    for (int key = 0; key < KeyStateSize; ++key) {
      keyStates[key] = kit.IsHeld(key) ? 1 : 0;
    }
  }
  return 0;
}

int WaitForAnyInput(void) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back("WaitForAnyInput");
  // Waits are counted per frame and reset at each present; a closed window ends the wait before or
  // after the callback.
  kit.Current.WaitsForInput += 1;
  if (kit.Closed) {
    return -1;
  }
  if (kit.OnWaitForAnyInput) {
    kit.OnWaitForAnyInput(kit);
  }
  return kit.Closed ? -1 : 0;
}

int GetMillisecondCount(void) { return Kit().Now & 0x7FFFFFFF; }

int RandomUpTo(int n) {
  ScriptedKit& kit = Kit();
  kit.RandomRanges.push_back(n);
  // An empty queue or a negative n gives 0 without using up a queued value; otherwise, a queued 7
  // with n = 4 gives 7 % 5 = 2.
  if (kit.RandomQueue.empty() || n < 0) {
    return 0;
  }
  int value = kit.RandomQueue.front();
  kit.RandomQueue.pop_front();
  return value % (n + 1);
}

int MessageBoxA(void*, const char* text, const char* caption, unsigned int style) {
  ScriptedKit& kit = Kit();
  kit.Events.push_back("MessageBox");
  // Every box is recorded with its text, caption and style, and reported as answered with 1.
  kit.MessageBoxes.push_back({text, caption, style});
  return 1;
}

// --- Folders and files. ---

TempPlayFolder::TempPlayFolder() {
  // The previous working directory is saved so the destructor can return to it. The game opens
  // files by relative name, so changing into the new folder makes it write there.
  char buffer[4096];
  if (getcwd(buffer, sizeof(buffer)) == nullptr) {
    throw std::runtime_error("getcwd failed");
  }
  previous_ = buffer;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/kumorin-test-XXXXXX";
  // mkdtemp needs a writable, null-terminated buffer that ends in XXXXXX, which it overwrites with
  // the new name.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr || chdir(name.data()) != 0) {
    throw std::runtime_error("cannot make a temporary play folder");
  }
  path_ = name.data();
}

TempPlayFolder::~TempPlayFolder() {
  // The destructor changes back before removing anything. Each file is made owner read/write
  // first, and only the folder's top-level files are removed before the folder itself.
  if (chdir(previous_.c_str()) != 0) {
    std::perror("chdir");
  }
  for (const std::string& file : Files()) {
    std::string full = path_ + "/" + file;
    chmod(full.c_str(), 0600);
    std::remove(full.c_str());
  }
  rmdir(path_.c_str());
}

void TempPlayFolder::WriteFile(const std::string& name,
                               const std::vector<unsigned char>& bytes) const {
  std::string full = path_ + "/" + name;
  // "wb" creates or truncates the file, so an empty vector leaves an empty file rather than no
  // file.
  FILE* file = std::fopen(full.c_str(), "wb");
  if (file == nullptr) {
    throw std::runtime_error("cannot write " + name);
  }
  if (!bytes.empty()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fclose(file);
}

// A missing file and an empty file both give an empty vector; exists, when given, tells them
// apart.
std::vector<unsigned char> TempPlayFolder::ReadFile(const std::string& name, bool* exists) const {
  std::string full = path_ + "/" + name;
  FILE* file = std::fopen(full.c_str(), "rb");
  if (exists != nullptr) {
    *exists = file != nullptr;
  }
  std::vector<unsigned char> bytes;
  if (file == nullptr) {
    return bytes;
  }
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    bytes.push_back(static_cast<unsigned char>(c));
  }
  std::fclose(file);
  return bytes;
}

// Names are sorted, and "." and ".." are skipped, so tests can compare against fixed lists. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> TempPlayFolder::Files() const {
  std::vector<std::string> names;
  DIR* dir = opendir(path_.c_str());
  if (dir == nullptr) {
    return names;
  }
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// LoadAssets goes through the kit, so an active ScriptedKit is needed. The game is left on the
// results screen with the score's shown digits already filled in.
void SetUpFinishedGame(GameState& game, int mode, int score) {
  SetStartValues(game);
  LoadAssets(game);
  game.GameMode = mode;
  game.Score = score;
  const ScoreDigitPair digits = ScoreDigits(score);
  game.ShownThousands = digits.Thousands;
  game.ShownHundreds = digits.Hundreds;
  game.GameOver = 1;
  game.Screen = ScreenResults;
}

// Each entry becomes four bytes, low byte first, through an unsigned cast, so negatives come out
// in two's complement: 256 gives 00 01 00 00 and -1 gives FF FF FF FF. Any number of entries is
// taken, so {1, 2} gives 8 bytes.
std::vector<unsigned char> ScoreFileBytes(const std::vector<int>& entries) {
  std::vector<unsigned char> bytes;
  for (int entry : entries) {
    unsigned int value = static_cast<unsigned int>(entry);
    for (int shift = 0; shift < 32; shift += 8) {
      bytes.push_back(static_cast<unsigned char>((value >> shift) & 0xFFu));
    }
  }
  return bytes;
}
