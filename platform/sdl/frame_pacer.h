// Keeps presented frames at 60 a second where the display does not wait for its vertical blank.
#ifndef KUMORIN_PLATFORM_SDL_FRAME_PACER_H
#define KUMORIN_PLATFORM_SDL_FRAME_PACER_H

#include <vector>

constexpr double PacedFramePeriodMs = 1000.0 / 60.0;
// Presents measured together before the pacer judges whether the display waits for vsync.
constexpr int PacerSampleFrames = 60;

// Times are milliseconds from any fixed start.
struct FramePacer {
  bool Pacing = true;            // the pacer itself spaces the presents
  bool MayTrustDisplay = false;  // a renderer that asked for vsync may turn pacing off
  double DisplayHz = 0;          // the display's refresh rate, 0 when unknown
  double NextDeadline = -1;
  int Sampled = 0;
  double SampleStart = 0;
  double BlockedMs = 0;
  // When the last presents returned, oldest first once full: no second may show more of them.
  std::vector<double> RecentEnds;
  int RecentNext = 0;
  int RecentCount = 0;
};

// The most frames any one second may show on a display of the given refresh rate (0: unknown).
int MostFramesPerSecond(double displayHz);

FramePacer MakeFramePacer(bool rendererHasVsync, double displayHz);
// How long to wait before presenting at now (0 when the frame is due or pacing is off).
double PacerDelayBeforePresent(FramePacer* pacer, double now);
// Records a present that began at start and returned at end.
void PacerRecordPresent(FramePacer* pacer, double start, double end);

#endif
