// The game state that WinMain owns, the screens, the assets and the helpers every screen shares.
#ifndef KUMORIN_GAME_GAME_H
#define KUMORIN_GAME_GAME_H

#include "game/board.h"
#include "platform/kit.h"

enum Screen {
  ScreenTitle = 0,
  ScreenModeMenu = 1,
  ScreenPlay = 2,
  ScreenResults = 3,
  ScreenStartMenu = 4,
  ScreenManual = 5,
  ScreenDemo = 6,
  ScreenDemoReturn = 7
};

enum GameMode { ModeNone = 0, ModeF = 1, ModeM = 2, ModeY = 3 };

enum TitleChoice {
  TitleChoiceNone = 0,
  TitleChoiceStart = 1,
  TitleChoiceScore = 2,
  TitleChoiceExit = 3,
  TitleChoiceDemo = 4
};

// Where LandPiece runs: the settings differ only in the screen that game over leads to.
enum LandingSetting { LandingPlay = 0, LandingDemo = 1 };

enum { ScoreTableSize = 5 };

// The five best scores of one mode, 1st (highest) to 5th; on disk the same 20 bytes.
struct ScoreTable {
  int Entries[ScoreTableSize];
};

// "image/number.png" holds the ten digits side by side, each this size.
enum { DigitCount = 10, DigitWidth = 16, DigitHeight = 32 };

// One handle per image file, in the order they are loaded; several are named after their files,
// so each says what its picture is.
struct ImageHandles {
  int BlockFace;           // one board cell's block
  int Stage;               // the play screen's background with the well
  int BlockClear;          // a cleared row of modes F and M
  int Line;                // the danger line
  int Cursor;              // the cursor of every menu and of the score-reset prompt
  int SSetu;               // the panel on the title, the start menu and the mode menu
  int SmallShutterLeft;    // the left piece of the results' small shutters
  int SmallShutterRight;   // the right piece
  int Title;               // the title's background
  int Select;              // the mode menu's background
  int Select2;             // the start menu's background
  int Manual;              // the how-to-play page
  int ScoreBoard;          // the results' background behind the high-score table
  int Shutter;             // the results' upper big shutter
  int Shutter2;            // the results' lower big shutter
  int Kousin;              // the record label after a new score slid into the table
  int Zan;                 // the record label otherwise
  int FSetu;               // the mode menu's explanation of mode F
  int MSetu;               // the mode menu's explanation of mode M
  int YSetu;               // the mode menu's explanation of mode Y
  int Sk;                  // the score-reset prompt
  int SkDone;              // the page after a score reset
  int TExit;               // the title's label of its exit item
  int TScore;              // the title's label of its score item
  int TStart;              // the title's label of its start item
  int BadgeF;              // mode F's badge beside the well
  int BadgeM;              // mode M's badge
  int BadgeY;              // mode Y's badge
  int BadgeDemo;           // the demo's badge, in the mode badge's place
  int ZPrompt;             // the demo's blinking Z prompt
  int Digits[DigitCount];  // the digits 0 to 9 of "image/number.png"
};

// One handle per sound file, in the order they are loaded.
struct SoundHandles {
  int Cursor;
  int Confirm;
  int Move;
  int Turn;
  int Clear;
  int BigShutter;
  int SmallShutter;
  int RecordLabel;
};

// Everything WinMain keeps for the whole run besides the Board and the FallingPiece. Its counters,
// timers, positions and flags are signed 32-bit ints, as the game's rules count with them; Keys
// holds the kit's key-state bytes.
struct GameState {
  int Screen;
  int QuitFlag;
  int TitleChoice;
  int MenuCursor;
  int MenuChoice;
  int MenuDownCounter;
  int MenuUpCounter;
  int MenuZCounter;
  int IdleTimer;  // also the demo's action timer: the demo starts with the title's idle time
  int Brightness;
  int GameMode;
  int Score;
  int ShownThousands;
  int ShownHundreds;
  int GameOver;
  int DangerLine;
  int DangerRow;
  int AdvanceInterval;
  int AdvanceTimer;
  int LineRiseTimer;
  int ClearEcho;
  int PlayLeftCounter;
  int PlayUpCounter;
  int PlayRightCounter;
  int PlayZCounter;
  int NewEntryY;
  int InsertFrameCount;  // frames of the new entry's slide-in shown: 32 after a full one
  int RecordLabelX;      // x of the results' record label, which moves with the slide to the title
  int BlinkAlpha;
  int BlinkDirection;
  ScoreTable Table;  // the working table: read, entered into, saved, reset
  int TableDigits[ScoreTableSize][2];
  int TableRowY[ScoreTableSize];
  char Keys[KeyStateSize];
  int KitShutDown;  // 1 once a score-file failure has shut the kit down: WinMain returns at once
  ImageHandles Images;
  SoundHandles Sounds;
};

// --- Start values and resets (state.cpp). ---

// Gives every variable its start value; handles become -1 until the assets are loaded.
void SetStartValues(GameState& game);
// Puts back what a new game or a new title visit starts from, after the results and the demo.
void ResetForNewGame(GameState& game);

// --- Assets (assets.cpp). ---

void LoadAssets(GameState& game);

// --- Where the screens put their pictures. A slide draws the screen it leaves and the one it
// brings in, each at its own offset, with the same places as the screens themselves. ---

// The panel's x on the title, the start menu and the mode menu.
enum { MenuPanelX = 200 };
// The title's first menu item, where its cursor stands when the title starts.
enum { TitleStartItemY = 288 };
// The play screen's places beside the well; the danger line's y is DangerLine.
enum PlayLayout {
  PlayBadgeX = 464,
  PlayBadgeY = 352,
  DangerLineX = 14,
  PlayScoreX = 480,
  PlayScoreY = 384
};
// A board cell on the screen, in both directions; cell (r, c) has its top-left at (32c, 32r).
enum { CellPixels = 32 };
// Where every game starts the danger line: one pixel above the top edge of the row it names.
enum { StartDangerRow = 12, StartDangerLine = StartDangerRow * CellPixels - 1 };

// --- Frame-loop rules every screen follows (frame.cpp). ---

// Milliseconds from one reading of the 31-bit counter to a later one, taken modulo 2^31 so that the
// counter's wrap to 0 never gives a negative difference.
int ElapsedMs(int earlier, int later);
// Adds milliseconds to an accumulator; it saturates rather than overflow over weeks of play.
void AddMs(int& accumulator, int ms);
// True while the window is open: one message pump.
bool PumpOpen();
// Clears the back screen and reads the keys, in that order; false as soon as either fails.
bool ClearAndReadKeys(GameState& game);
// Brings a key's press counter up to date: one more while the key is held, 0 once it is up.
void CountKey(int& counter, const GameState& game, int key);
// A key acts in the first frame that counts it.
inline bool FirstFrame(int counter) { return counter == 1; }
// Brings the menu's Down, Up and Z counters up to date, in that order.
void CountMenuKeys(GameState& game);
// Moves a menu cursor through evenly spaced items, wrapping at both ends, with the cursor sound;
// Down acts before Up.
void MoveMenuCursor(GameState& game, int& cursorY, int firstY, int lastY, int step);
// True, with the confirm sound, in the first frame of a Z press.
bool ConfirmedWithZ(GameState& game);
// Waits, showing the last frame, until Z is up, the key read fails or the window is closed.
void WaitForZRelease(GameState& game);
// Shorthands for the two ways the game draws an image.
inline void Draw(int x, int y, int image) { DrawImageAt(x, y, image, 1); }
inline void DrawOpaque(int x, int y, int image) { DrawImageAt(x, y, image, 0); }
inline void PlaySound(int sound) { PlaySoundHandle(sound, PlayInBackground, 1); }

// Slides and shutters take a step at most once a frame, and only when more than StepIntervalMs
// have passed since their last one; a slide's step is SlideStepPixels to the left.
enum { StepIntervalMs = 10, SlideStepPixels = 8 };
// The colour scale's level that draws every image with its own colours.
enum { FullBrightness = 255 };

// A Slide moves its position from Start to End. DrawSlideFrame draws the screen it leaves at
// leavingX = position - Start and the screen it brings in at arrivingX = position - End, so that
// each stands at its own places when the position is at its end of the slide.
struct Slide {
  int Start;
  int End;
  void (*DrawSlideFrame)(GameState& game, int leavingX, int arrivingX);
  void (*OnStep)(GameState& game);  // may be null
};
// Runs a slide's frames; one that reached its end leaves the back screen cleared. The caller then
// sets the next screen.
void RunSlide(GameState& game, const Slide& slide);

// A fade draws the same picture at a colour scale that moves by Step from Start, every frame,
// until it has passed 0 (a negative Step) or FullBrightness (a positive one). The colour scale is
// set before DrawFadeFrame draws.
struct Fade {
  int Start;
  int Step;
  void (*DrawFadeFrame)(const GameState& game);
};
// Runs a fade's frames; the brightness it ended at, past its end unless the loop was cut short.
int RunFade(const GameState& game, const Fade& fade);

// --- The play picture and its pieces, which other screens reuse (board_drawing.cpp). ---

// Draws the falling, landed and cleared cells of the Board.
void DrawBoard(const GameState& game);
// The four digit images of a score: thousands digit, hundreds digit and two fixed zeros.
struct ScoreDigitPair {
  int Thousands;
  int Hundreds;
};
ScoreDigitPair ScoreDigits(int score);
// The badge of the game's mode at (x, y); nothing when no mode is set.
void DrawModeBadge(const GameState& game, int x, int y);
// Draws the four digits of a number whose leading digits are given, from x, one digit apart.
void DrawNumber(const GameState& game, int x, int y, int thousands, int hundreds);
// Which badge DrawWell puts beside the well.
enum WellBadge { WellBadgeNone = 0, WellBadgeMode = 1, WellBadgeDemo = 2 };
// The stage, the badge, the board and the danger line, in that order.
void DrawWell(const GameState& game, int badge);
// The shown digits of the score, at the play screen's score place.
void DrawShownScore(const GameState& game);
// The play screen's whole picture, with the score's digits as last shown.
void DrawPlayPicture(const GameState& game);

// --- Pictures of the title (title.cpp) and the start menu (menus.cpp) that other screens' slides
// and fades draw. ---

// The title with its cursor at cursorY and an item label, shifted right by x.
void DrawTitlePicture(const GameState& game, int x, int cursorY, int label);
// The title as its frames draw it: the cursor last, at the menu cursor, over its item's label.
void DrawFadingTitle(const GameState& game);
// The start menu as it first shows, with the cursor on its first item, shifted right by x.
void DrawStartMenuEntry(const GameState& game, int x);

// --- Landing (landing.cpp). ---

// Locks the piece, ends the game when a landed block lies in the danger zone, and takes and scores
// full rows unless the game is over; true when it found a block in the danger zone, also in a game
// already over, so that the caller runs its own game over.
bool LandPiece(GameState& game, int setting);

// --- Score files (scores.cpp). ---

ScoreTable DefaultScoreTable();
// Score files are opened through the file layer (platform/files.h): only an existing regular file,
// reached by no link that another user planted, counts; anything else fails like a missing one.
// The mode's score file into the working table; false when it cannot be opened.
bool ReadScoreTable(GameState& game, int mode);
// The working table over the first 20 bytes of the mode's existing file, under the file's lock,
// which is then cut to 20; false when it cannot be opened, written or closed, or its name no
// longer leads to the file written.
bool WriteScoreTable(GameState& game, int mode);
// As WriteScoreTable, but the table written is the one the file holds now with the score entered
// into it, which then becomes the working table; false also when that table cannot be read.
bool SaveEnteredScore(GameState& game, int mode, int score);
// All three files back to the default table, F, M, Y in turn; false at the first failure.
bool ResetScoreFiles(GameState& game);
// Enters a score into the table in place; the rank it took (1..5), or 0 when it was not entered.
int EnterScore(ScoreTable& table, int score);
void ShowScoreFileError();
// The way out after a score file failed: the warning box, then the kit's shut-down.
void EndAfterScoreFileError(GameState& game);

// --- Screen handlers, one per Screen value. ---

void RunTitle(GameState& game);
void RunModeMenu(GameState& game);
void RunPlay(GameState& game);
void RunResults(GameState& game);
void RunStartMenu(GameState& game);
void RunManual(GameState& game);
void RunDemo(GameState& game);
void RunDemoReturn(GameState& game);

#endif
