// Frame pacing: a 60-a-second schedule, and the measurements that tell whether vsync holds.
#include "platform/sdl/frame_pacer.h"

#include <algorithm>

namespace {

// A late frame may catch up by this much, so that rounding in the sleeps does not slow the
// schedule, while no second can show more than 61 frames.
constexpr double CatchUpMs = 2.0;
// A present that blocks this long on average is waiting for the display.
constexpr double VsyncBlockMs = 3.0;

double ShortestTrustedInterval(const FramePacer& pacer) {
  const double hz = std::max(pacer.displayHz, 60.0);
  return 1000.0 / (hz * 1.025);
}

void JudgeSample(FramePacer* pacer, double end) {
  const double meanInterval = (end - pacer->sampleStart) / PacerSampleFrames;
  const double meanBlocked = pacer->blockedMs / PacerSampleFrames;
  if (pacer->pacing) {
    if (meanBlocked >= VsyncBlockMs) {
      pacer->pacing = false;
    }
  } else if (meanInterval < ShortestTrustedInterval(*pacer)) {
    // The display claimed to wait but did not: pace from now on for good.
    pacer->pacing = true;
    pacer->mayTrustDisplay = false;
    pacer->nextDeadline = -1;
  }
}

// The wait that keeps the next present from being one too many within a second.
double GuardDelay(const FramePacer& pacer, double now) {
  const int limit = static_cast<int>(pacer.recentEnds.size());
  if (limit == 0 || pacer.recentCount < limit) {
    return 0;
  }
  const double oldest = pacer.recentEnds[pacer.recentNext];
  return std::max(0.0, oldest + 1000.0 + 0.1 - now);
}

void RememberPresent(FramePacer* pacer, double end) {
  const int limit = static_cast<int>(pacer->recentEnds.size());
  if (limit == 0) {
    return;
  }
  pacer->recentEnds[pacer->recentNext] = end;
  pacer->recentNext = (pacer->recentNext + 1) % limit;
  pacer->recentCount = std::min(pacer->recentCount + 1, limit);
}

double ScheduleDelay(FramePacer* pacer, double now) {
  double deadline = pacer->nextDeadline;
  if (deadline < 0) {
    deadline = now;
  } else if (now - deadline > CatchUpMs) {
    deadline = now - CatchUpMs;
  }
  pacer->nextDeadline = deadline + PacedFramePeriodMs;
  return std::max(0.0, deadline - now);
}

}  // namespace

int MostFramesPerSecond(double displayHz) {
  return std::max(62, static_cast<int>(displayHz + 0.5) + 2);
}

FramePacer MakeFramePacer(bool rendererHasVsync, double displayHz) {
  FramePacer pacer;
  pacer.mayTrustDisplay = rendererHasVsync;
  pacer.displayHz = displayHz;
  pacer.recentEnds.assign(MostFramesPerSecond(displayHz), 0.0);
  return pacer;
}

double PacerDelayBeforePresent(FramePacer* pacer, double now) {
  const double scheduled = pacer->pacing ? ScheduleDelay(pacer, now) : 0.0;
  return std::max(scheduled, GuardDelay(*pacer, now));
}

void PacerRecordPresent(FramePacer* pacer, double start, double end) {
  RememberPresent(pacer, end);
  if (!pacer->mayTrustDisplay) {
    return;
  }
  if (pacer->sampled == 0) {
    pacer->sampleStart = end;
    pacer->blockedMs = 0;
  }
  pacer->blockedMs += end - start;
  if (++pacer->sampled > PacerSampleFrames) {
    JudgeSample(pacer, end);
    pacer->sampled = 0;
  }
}
