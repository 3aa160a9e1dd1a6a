// The results screen: shutters, the high-score table, a new record, the save, the way to the title.
#include "game/game.h"

namespace {

enum {
  BigShutterOpen = 240,
  BigShutterClosed = 480,
  SmallShutterOpen = 222,
  SmallShutterClosed = 318,
  PauseTicks = 31,
  InsertFrames = 32,
  NewEntryStartX = 640,
  NewEntryStepX = 10,
  LastRowStepY = 5,
  FirstRowY = 192,
  RowPixels = 32,
  TableX = 320,  // x of each row's first digit
  FinalScoreX = 384,
  FinalScoreY = 64,
  SlideStart = 840,
  SlideEnd = 200,
  NewRecordLabelX = 240,
  NoRecordLabelX = 272,
  RecordLabelY = 416
};

// Where row k of the table stands when it is in place, 0 being the 1st.
int TableRowTop(int k) { return FirstRowY + RowPixels * k; }

// --- Shutter positions. Closing shutters slow down before they meet; opening ones speed up.

// A shutter moves Fast pixels a step up to its turn position and Slow pixels past it.
struct ShutterPace {
  int Turn;
  int Fast;
  int Slow;
};

const ShutterPace BigShutterPace = {400, 8, 4};
const ShutterPace SmallShutterPace = {302, 4, 2};

// Closing counts up (direction 1), opening down (-1). The second test sees what the first may just
// have done, which makes the odd 12 and 6 steps.
int StepShutters(int position, const ShutterPace& pace, int direction) {
  if (position <= pace.Turn) {
    position += direction * pace.Fast;
  }
  if (position >= pace.Turn + 1) {
    position += direction * pace.Slow;
  }
  return position;
}

// --- What the shutter stages draw.

void DrawBigShutters(const GameState& game, int position) {
  Draw(0, position - BigShutterClosed, game.Images.Shutter);
  Draw(0, 720 - position, game.Images.Shutter2);
}

// The small pieces slide between the closed big shutters, which are drawn over them.
void DrawSmallShutters(const GameState& game, int position) {
  Draw(position - 98, 157, game.Images.SmallShutterLeft);
  Draw(636 - position, 157, game.Images.SmallShutterRight);
  DrawBigShutters(game, BigShutterClosed);
}

// The well with neither badge nor score, under the closing small shutters.
void DrawBareWell(const GameState& game) { DrawWell(game, WellBadgeNone); }

void DrawFinalScore(const GameState& game, int x) {
  DrawNumber(game, x + FinalScoreX, FinalScoreY, game.ShownThousands, game.ShownHundreds);
}

void DrawRowLeadingDigits(const GameState& game) {
  for (int k = 0; k < ScoreTableSize; ++k) {
    Draw(TableX, game.TableRowY[k], game.Images.Digits[game.TableDigits[k][0]]);
    Draw(TableX + DigitWidth, game.TableRowY[k], game.Images.Digits[game.TableDigits[k][1]]);
  }
}

// Every row's two fixed zeros, the rows in place.
void DrawRowZeros(const GameState& game, int x) {
  for (int k = 0; k < ScoreTableSize; ++k) {
    Draw(x + TableX + 2 * DigitWidth, TableRowTop(k), game.Images.Digits[0]);
    Draw(x + TableX + 3 * DigitWidth, TableRowTop(k), game.Images.Digits[0]);
  }
}

// The table as the opening shutters uncover it: its fixed zeros go row by row.
void DrawTable(const GameState& game) {
  DrawFinalScore(game, 0);
  DrawRowLeadingDigits(game);
  DrawRowZeros(game, 0);
}

void DrawTableUnderOpeningSmallShutters(const GameState& game) {
  Draw(0, 0, game.Images.ScoreBoard);
  DrawTable(game);
}

void DrawTableUnderOpeningBigShutters(const GameState& game) {
  DrawOpaque(0, 0, game.Images.ScoreBoard);
  DrawTable(game);
}

struct ShutterStage {
  int Start;
  int End;
  const ShutterPace* Pace;
  void (*DrawUnder)(const GameState& game);
  void (*DrawShutters)(const GameState& game, int position);
};

// The big shutters close over the last play frame.
const ShutterStage BigShuttersClose = {BigShutterOpen, BigShutterClosed, &BigShutterPace,
                                       DrawPlayPicture, DrawBigShutters};
const ShutterStage SmallShuttersClose = {SmallShutterOpen, SmallShutterClosed, &SmallShutterPace,
                                         DrawBareWell, DrawSmallShutters};
const ShutterStage SmallShuttersOpen = {SmallShutterClosed, SmallShutterOpen, &SmallShutterPace,
                                        DrawTableUnderOpeningSmallShutters, DrawSmallShutters};
const ShutterStage BigShuttersOpen = {BigShutterClosed, BigShutterOpen, &BigShutterPace,
                                      DrawTableUnderOpeningBigShutters, DrawBigShutters};

// One step at most per frame, and only once more than 10 ms have passed since the last one; the
// frame that shows the end position is the stage's last.
void RunShutterStage(const GameState& game, const ShutterStage& stage, int sound) {
  int position = stage.Start;
  int direction = stage.End > stage.Start ? 1 : -1;
  if (sound >= 0) {
    PlaySound(sound);
  }
  int stepTime = GetMillisecondCount();
  if (!PumpOpen()) {
    return;
  }
  for (;;) {
    if (ClearDrawTarget() != 0 || position == stage.End) {
      return;
    }
    stage.DrawUnder(game);
    if (ElapsedMs(stepTime, GetMillisecondCount()) > StepIntervalMs) {
      stepTime = GetMillisecondCount();
      position = StepShutters(position, *stage.Pace, direction);
    }
    stage.DrawShutters(game, position);
    PresentFrame();
    if (!PumpOpen()) {
      return;
    }
  }
}

// A pause with every shutter closed: 31 ticks of more than 10 ms, drawing nothing.
void RunClosedPause(const GameState& game) {
  PlaySound(game.Sounds.SmallShutter);
  int ticks = 0;
  int stepTime = GetMillisecondCount();
  if (!PumpOpen()) {
    return;
  }
  for (;;) {
    if (ticks >= PauseTicks) {
      return;
    }
    if (ElapsedMs(stepTime, GetMillisecondCount()) > StepIntervalMs) {
      stepTime = GetMillisecondCount();
      ticks += 1;
    }
    if (!PumpOpen()) {
      return;
    }
  }
}

void SetTableDigits(GameState& game) {
  for (int k = 0; k < ScoreTableSize; ++k) {
    ScoreDigitPair digits = ScoreDigits(game.Table.Entries[k]);
    game.TableDigits[k][0] = digits.Thousands;
    game.TableDigits[k][1] = digits.Hundreds;
  }
}

void SetTableRowsInPlace(GameState& game) {
  for (int k = 0; k < ScoreTableSize; ++k) {
    game.TableRowY[k] = TableRowTop(k);
  }
}

// The shutters close over the last play frame, the board is emptied and the table read behind
// them, and they open on it. False when the score file could not be read.
bool RunShutterSequence(GameState& game) {
  RunShutterStage(game, BigShuttersClose, game.Sounds.BigShutter);
  RunShutterStage(game, SmallShuttersClose, game.Sounds.SmallShutter);
  RunClosedPause(game);
  EmptyBoard();
  if (!ReadScoreTable(game, game.GameMode)) {
    return false;
  }
  SetTableDigits(game);
  SetTableRowsInPlace(game);
  RunShutterStage(game, SmallShuttersOpen, -1);
  RunShutterStage(game, BigShuttersOpen, game.Sounds.BigShutter);
  return true;
}

// --- The new record.

struct NewEntry {
  int Rank;  // 1..5, or 0 when the score was not entered
  int X;     // x of its first digit
};

// The table as it stands, with its fixed zeros moving along with their rows.
void DrawEnteringTable(const GameState& game) {
  DrawFinalScore(game, 0);
  DrawRowLeadingDigits(game);
  const int zeroColumns[] = {TableX + 2 * DigitWidth, TableX + 3 * DigitWidth};
  for (int x : zeroColumns) {
    for (int k = 0; k < ScoreTableSize; ++k) {
      Draw(x, game.TableRowY[k], game.Images.Digits[0]);
    }
  }
}

void DrawNewEntry(const GameState& game, const NewEntry& entry) {
  DrawNumber(game, entry.X, game.NewEntryY, game.ShownThousands, game.ShownHundreds);
}

// The rows from the rank down make room one pixel a frame while the old 5th drops out of view
// and the new score slides in from the right; one step per frame, whatever the frame rate.
void RunInsertAnimation(GameState& game, NewEntry& entry) {
  if (!PumpOpen()) {
    return;
  }
  for (;;) {
    if (ClearDrawTarget() != 0 || game.InsertFrameCount == InsertFrames) {
      return;
    }
    Draw(0, 0, game.Images.ScoreBoard);
    for (int k = entry.Rank - 1; k < ScoreTableSize - 1; ++k) {
      game.TableRowY[k] += 1;
    }
    game.TableRowY[ScoreTableSize - 1] += LastRowStepY;
    entry.X -= NewEntryStepX;
    game.InsertFrameCount += 1;
    DrawEnteringTable(game);
    DrawNewEntry(game, entry);
    PresentFrame();
    if (!PumpOpen()) {
      return;
    }
  }
}

// Only a full animation earns the new-record label; one cut short by a closed window or a failed
// clear shows neither label.
void DrawRecordLabel(const GameState& game) {
  if (game.InsertFrameCount == InsertFrames) {
    Draw(game.RecordLabelX, RecordLabelY, game.Images.Kousin);
  }
  if (game.InsertFrameCount == 0) {
    Draw(game.RecordLabelX, RecordLabelY, game.Images.Zan);
  }
}

// The entered table's digits, for the slide: the rows from the rank down move one row lower and
// the rank's row takes the new score.
void ShiftTableDigits(GameState& game, int rank) {
  if (rank == 0) {
    return;
  }
  for (int k = ScoreTableSize - 1; k >= rank; --k) {
    game.TableDigits[k][0] = game.TableDigits[k - 1][0];
    game.TableDigits[k][1] = game.TableDigits[k - 1][1];
  }
  game.TableDigits[rank - 1][0] = game.ShownThousands;
  game.TableDigits[rank - 1][1] = game.ShownHundreds;
}

// The record label moves on its own x, which keeps step with the slide. The table's rows stand in
// place, the entered table's digits in them.
void DrawResultsSlideFrame(GameState& game, int resultsX, int titleX) {
  Draw(resultsX, 0, game.Images.ScoreBoard);
  DrawRecordLabel(game);
  DrawTitlePicture(game, titleX, TitleStartItemY, game.Images.TStart);
  DrawFinalScore(game, resultsX);
  for (int k = 0; k < ScoreTableSize; ++k) {
    Draw(resultsX + TableX, TableRowTop(k), game.Images.Digits[game.TableDigits[k][0]]);
    Draw(resultsX + TableX + DigitWidth, TableRowTop(k),
         game.Images.Digits[game.TableDigits[k][1]]);
  }
  DrawRowZeros(game, resultsX);
}

void MoveRecordLabel(GameState& game) { game.RecordLabelX -= SlideStepPixels; }

void RunSlideToTitle(GameState& game) {
  PlaySound(game.Sounds.Confirm);
  RunSlide(game, {SlideStart, SlideEnd, DrawResultsSlideFrame, MoveRecordLabel});
}

// Enters the score, shows and saves the table, and slides to the title. False when the table
// could not be saved.
bool RunNewRecord(GameState& game) {
  int score = game.Score;
  if (score >= game.Table.Entries[ScoreTableSize - 1] && score != 0) {
    WaitForAnyInput();
  }
  NewEntry entry = {EnterScore(game.Table, score), NewEntryStartX};
  game.InsertFrameCount = 0;
  // Rank 0 gives the y above the table, where nothing is drawn.
  game.NewEntryY = TableRowTop(entry.Rank - 1);
  if (entry.Rank != 0 && score != 0) {
    RunInsertAnimation(game, entry);
  }
  // The picture the screen already shows, drawn again so the label can go over it.
  Draw(0, 0, game.Images.ScoreBoard);
  DrawEnteringTable(game);
  if (entry.Rank != 0) {
    DrawNewEntry(game, entry);
  }
  WaitForAnyInput();
  PlaySound(game.Sounds.RecordLabel);
  game.RecordLabelX = game.InsertFrameCount == InsertFrames ? NewRecordLabelX : NoRecordLabelX;
  DrawRecordLabel(game);
  // The waits return at once on a closed window, which only a pump tells: a closed window shows
  // nothing more, yet the table below is still saved.
  if (PumpOpen()) {
    PresentFrame();
  }
  if (!SaveEnteredScore(game, game.GameMode, score)) {
    return false;
  }
  WaitForAnyInput();
  ShiftTableDigits(game, entry.Rank);
  RunSlideToTitle(game);
  return true;
}

}  // namespace

void RunResults(GameState& game) {
  if (!RunShutterSequence(game) || !RunNewRecord(game)) {
    EndAfterScoreFileError(game);
    return;
  }
  ResetForNewGame(game);
  WaitForZRelease(game);
  game.Screen = ScreenTitle;
}
