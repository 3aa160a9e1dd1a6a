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
  const double hz = std::max(pacer.DisplayHz, 60.0);
  return 1000.0 / (hz * 1.025);
}

void JudgeSample(FramePacer* pacer, double end) {
  const double meanInterval = (end - pacer->SampleStart) / PacerSampleFrames;
  const double meanBlocked = pacer->BlockedMs / PacerSampleFrames;
  if (pacer->Pacing) {
    if (meanBlocked >= VsyncBlockMs) {
      pacer->Pacing = false;
    }
  } else if (meanInterval < ShortestTrustedInterval(*pacer)) {
    // The display claimed to wait but did not: pace from now on for good.
    pacer->Pacing = true;
    pacer->MayTrustDisplay = false;
    pacer->NextDeadline = -1;
  }
}

// The wait that keeps the next present from being one too many within a second.
double GuardDelay(const FramePacer& pacer, double now) {
  const int limit = static_cast<int>(pacer.RecentEnds.size());
  if (limit == 0 || pacer.RecentCount < limit) {
    return 0;
  }
  const double oldest = pacer.RecentEnds[pacer.RecentNext];
  return std::max(0.0, oldest + 1000.0 + 0.1 - now);
}

void RememberPresent(FramePacer* pacer, double end) {
  const int limit = static_cast<int>(pacer->RecentEnds.size());
  if (limit == 0) {
    return;
  }
  pacer->RecentEnds[pacer->RecentNext] = end;
  pacer->RecentNext = (pacer->RecentNext + 1) % limit;
  pacer->RecentCount = std::min(pacer->RecentCount + 1, limit);
}

double ScheduleDelay(FramePacer* pacer, double now) {
  double deadline = pacer->NextDeadline;
  if (deadline < 0) {
    deadline = now;
  } else if (now - deadline > CatchUpMs) {
    deadline = now - CatchUpMs;
  }
  pacer->NextDeadline = deadline + PacedFramePeriodMs;
  return std::max(0.0, deadline - now);
}

}  // namespace

int MostFramesPerSecond(double displayHz) {
  return std::max(62, static_cast<int>(displayHz + 0.5) + 2);
}

FramePacer MakeFramePacer(bool rendererHasVsync, double displayHz) {
  FramePacer pacer;
  pacer.MayTrustDisplay = rendererHasVsync;
  pacer.DisplayHz = displayHz;
  pacer.RecentEnds.assign(MostFramesPerSecond(displayHz), 0.0);
  return pacer;
}

double PacerDelayBeforePresent(FramePacer* pacer, double now) {
  const double scheduled = pacer->Pacing ? ScheduleDelay(pacer, now) : 0.0;
  return std::max(scheduled, GuardDelay(*pacer, now));
}

void PacerRecordPresent(FramePacer* pacer, double start, double end) {
  RememberPresent(pacer, end);
  if (!pacer->MayTrustDisplay) {
    return;
  }
  if (pacer->Sampled == 0) {
    pacer->SampleStart = end;
    pacer->BlockedMs = 0;
  }
  pacer->BlockedMs += end - start;
  if (++pacer->Sampled > PacerSampleFrames) {
    JudgeSample(pacer, end);
    pacer->Sampled = 0;
  }
}
