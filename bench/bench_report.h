// What both benchmark programs measure about themselves and print in one line.
#ifndef KUMORIN_BENCH_BENCH_REPORT_H
#define KUMORIN_BENCH_BENCH_REPORT_H

#include <sys/resource.h>
#include <time.h>

#include <cstdio>

// Wall-clock nanoseconds, comparable with `date +%s%N` in the script that started the program.
inline long long WallNs() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline double ProcessCpuMs() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Counts presents; CPU per frame is taken after the first second, once loading is over.
struct FrameMeter {
  long long FirstPresentNs = 0;
  long long StartNs = 0;
  int Frames = 0;
  int SteadyFrom = 60;
  double SteadyCpuMs = 0;
  long long SteadyStartNs = 0;
};

inline void CountPresent(FrameMeter* meter) {
  ++meter->Frames;
  if (meter->Frames == 1) {
    meter->FirstPresentNs = WallNs();
  }
  if (meter->Frames == meter->SteadyFrom) {
    meter->SteadyCpuMs = ProcessCpuMs();
    meter->SteadyStartNs = WallNs();
  }
}

inline bool MeterDone(const FrameMeter& meter, double seconds) {
  return meter.Frames > meter.SteadyFrom && WallNs() - meter.SteadyStartNs >= seconds * 1e9;
}

inline void PrintReport(const char* name, const FrameMeter& meter) {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const int steadyFrames = meter.Frames - meter.SteadyFrom;
  const double seconds = (WallNs() - meter.SteadyStartNs) / 1e9;
  std::printf("%s first_present_ns=%lld cpu_ms_per_frame=%.3f fps=%.1f peak_rss_kib=%ld\n", name,
              meter.FirstPresentNs, (ProcessCpuMs() - meter.SteadyCpuMs) / steadyFrames,
              steadyFrames / seconds, usage.ru_maxrss);
  std::fflush(stdout);
}

#endif
