// The eight sound effects, synthesised as 16-bit mono 44100 Hz PCM and written as WAV files.
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// 2π as a double, used for every oscillator phase step.
constexpr double TwoPi = 6.283185307179586;

// With SampleRate 44100, 50 ms gives 2205 samples.
int SamplesFor(double ms) { return static_cast<int>(std::lround(ms * SampleRate / 1000.0)); }
double TimeMs(int i) { return i * 1000.0 / SampleRate; }

// Linear rise over attackMs, exponential decay after it, linear fade to exactly 0 at the end.
double Envelope(double tMs, double attackMs, double tauMs, double fadeMs, double lengthMs) {
  // The attack rises from 0 to reach 1 at attackMs, and the decay continues from 1. For Cursor's
  // (1, 14, 5, 50) the fade halves the value at 47.5 ms. A huge lengthMs, as Chime passes, means
  // the fade never starts.
  double env = tMs < attackMs ? tMs / attackMs : std::exp(-(tMs - attackMs) / tauMs);
  const double fadeStart = lengthMs - fadeMs;
  if (tMs > fadeStart) {
    env *= std::max(0.0, (lengthMs - tMs) / fadeMs);
  }
  return env;
}

double FadeOut(double tMs, double fadeMs, double lengthMs) {
  // Stays at 1 until the last fadeMs, then falls linearly to 0 at lengthMs.
  return tMs > lengthMs - fadeMs ? std::max(0.0, (lengthMs - tMs) / fadeMs) : 1.0;
}

// A 32-bit xorshift with shifts 13, 17 and 5. The output maps the state linearly onto −1..1: 0
// gives −1 and 4294967295 gives 1. A fixed seed makes every run produce the same samples.
struct Noise {
  uint32_t State;
  double Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State / 2147483647.5 - 1.0;
  }
};

struct LowPass {
  double Coefficient;
  double Output = 0.0;
  // One-pole low-pass: each step moves the output this fraction of the way towards the input,
  // starting from 0. At 1500 Hz and 44100 Hz the coefficient is about 0.19.
  explicit LowPass(double cutoffHz) : Coefficient(1.0 - std::exp(-TwoPi * cutoffHz / SampleRate)) {}
  double Step(double x) {
    Output += Coefficient * (x - Output);
    return Output;
  }
};

double SweepHz(double f0, double f1, double tMs, double lengthMs) {
  // Exponential glide from f0 to f1, holding f1 after lengthMs. For 1400 → 420 over 200 ms, 100 ms
  // gives 1400 × √0.3 ≈ 767 Hz.
  return f0 * std::pow(f1 / f0, std::min(tMs, lengthMs) / lengthMs);
}

// Scales the float signal so its largest magnitude is `peak`, pins both ends to 0, quantises.
std::vector<int16_t> Quantise(std::vector<double> x, double peak) {
  // Both ends are forced to silence before the gain is measured. With peak 0.35 and a largest
  // value of 2, the loudest sample becomes about 11468. An all-zero signal gives gain 0.
  x.front() = 0.0;
  x.back() = 0.0;
  double largest = 0.0;
  for (double v : x) {
    largest = std::max(largest, std::abs(v));
  }
  const double gain = largest > 0.0 ? peak * 32767.0 / largest : 0.0;
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    const long v = std::lround(x[i] * gain);
    out[i] = static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
  }
  return out;
}

// Calls `sample` once per index, in order, so the lambdas can keep phase, noise and filter state
// between calls.
std::vector<double> Render(double lengthMs, const std::function<double(int, double)>& sample) {
  std::vector<double> x(SamplesFor(lengthMs));
  for (int i = 0; i < static_cast<int>(x.size()); ++i) {
    x[i] = sample(i, TimeMs(i));
  }
  return x;
}

std::vector<int16_t> Cursor() {
  const double len = 50;
  double phase = 0;
  return Quantise(Render(len,
                         [&](int, double t) {
                           // A sine plus its third harmonic at a third of the amplitude. The phase
                           // advances by one 1320 Hz step per sample.
                           const double v = std::sin(phase) + std::sin(3 * phase) / 3.0;
                           phase += TwoPi * 1320.0 / SampleRate;
                           return v * Envelope(t, 1, 14, 5, len);
                         }),
                  0.35);
}

double Triangle(double phase) {
  // For a non-negative phase, p lies in 0..1, giving 1 at p = 0 and −1 at p = 0.5. Phase only
  // grows here, so fmod never goes negative.
  const double p = std::fmod(phase / TwoPi, 1.0);
  return 4.0 * std::abs(p - 0.5) - 1.0;
}

std::vector<int16_t> Fall() {
  const double len = 200;
  double phase = 0;
  return Quantise(Render(len,
                         [&](int, double t) {
                           const double v = Triangle(phase) + 0.3 * std::sin(2 * phase);
                           phase += TwoPi * SweepHz(1400, 420, t, len) / SampleRate;
                           return v * Envelope(t, 2, 90, 15, len);
                         }),
                  0.45);
}

std::vector<int16_t> Finger() {
  const double len = 35;
  Noise noise{0x1F2E3D4Cu};
  LowPass lp(1500);
  double phase = 0;
  return Quantise(Render(len,
                         [&](int, double t) {
                           const double n = noise.Next();
                           // Subtracting the low-passed noise leaves its content above about 1500
                           // Hz, decaying with a 4 ms time constant. The 1900 Hz tone decays over
                           // 9 ms, and a 0.5 ms linear attack avoids a step at the start.
                           const double click = (n - lp.Step(n)) * std::exp(-t / 4.0);
                           const double tone = std::sin(phase) * std::exp(-t / 9.0);
                           phase += TwoPi * 1900.0 / SampleRate;
                           const double attack = std::min(1.0, t / 0.5);
                           return (0.6 * click + 0.5 * tone) * attack * FadeOut(t, 5, len);
                         }),
                  0.30);
}

std::vector<int16_t> Turn() {
  const double len = 70;
  double phase = 0;
  return Quantise(Render(len,
                         [&](int, double t) {
                           const double v = std::sin(phase) + 0.25 * std::sin(2 * phase);
                           // Rises one octave, 520 → 1040 Hz, over the 70 ms.
                           phase += TwoPi * SweepHz(520, 1040, t, len) / SampleRate;
                           return v * Envelope(t, 2, 30, 8, len);
                         }),
                  0.35);
}

std::vector<int16_t> Bell() {
  const double len = 300;
  const double freqs[4] = {1046.5, 1568, 2093, 3136};
  const double weights[4] = {1, 0.6, 0.35, 0.15};
  return Quantise(Render(len,
                         [&](int i, double t) {
                           double v = 0;
                           for (int k = 0; k < 4; ++k) {
                             // The frequencies are fixed, so each partial's phase is computed from
                             // the sample index instead of being accumulated.
                             v += weights[k] * std::sin(TwoPi * freqs[k] * i / SampleRate);
                           }
                           return v * Envelope(t, 2, 90, 20, len);
                         }),
                  0.40);
}

std::vector<int16_t> Rumble() {
  const double len = 600;
  Noise noise{0x5EED0605u};
  LowPass first(120);
  LowPass second(120);
  // First pass: noise through two 120 Hz poles in series. Its peak is found so the second pass can
  // scale it to ±1 before adding the 48 Hz sine. Both renders have the same length, so the indices
  // match.
  std::vector<double> rumble =
      Render(len, [&](int, double) { return second.Step(first.Step(noise.Next())); });
  double largest = 0;
  for (double v : rumble) {
    largest = std::max(largest, std::abs(v));
  }
  return Quantise(Render(len,
                         [&](int i, double t) {
                           const double s = i / static_cast<double>(SampleRate);
                           const double v = rumble[i] / largest + 0.35 * std::sin(TwoPi * 48 * s);
                           // The 13 Hz wobble scales the sound between 0.4 and 1.0. The envelope
                           // rises over 15 ms and falls linearly from 330 ms to 0 at 600 ms.
                           const double roll = 0.7 + 0.3 * std::sin(TwoPi * 13 * s);
                           double env = 1.0;
                           if (t < 15) {
                             env = t / 15;
                           } else if (t > 330) {
                             env = std::max(0.0, (len - t) / (len - 330));
                           }
                           return v * roll * env;
                         }),
                  0.60);
}

std::vector<int16_t> Door() {
  const double len = 200;
  Noise noise{0xD0012002u};
  LowPass high(3000);
  LowPass low(700);
  return Quantise(Render(len,
                         [&](int i, double t) {
                           const double n = noise.Next();
                           // The 3000 Hz low-pass minus the 700 Hz one keeps roughly the band
                           // between them. The same noise sample also drives the click.
                           const double band = high.Step(n) - low.Step(n);
                           const double thump =
                               0.7 * std::sin(TwoPi * 140 * i / SampleRate) * std::exp(-t / 25);
                           const double click = 0.6 * n * std::exp(-t / 2.5);
                           const double slideEnv = t < 20 ? t / 20 : std::exp(-(t - 20) / 60);
                           return (thump + click + 0.45 * band * slideEnv) * FadeOut(t, 10, len);
                         }),
                  0.50);
}

std::vector<int16_t> Chime() {
  const double len = 450;
  double phase1 = 0;
  double phase2 = 0;
  return Quantise(Render(len,
                         [&](int, double t) {
                           double v = 0.55 * (std::sin(phase1) + 0.3 * std::sin(2 * phase1)) *
                                      Envelope(t, 2, 70, 0.001, 1e9);
                           phase1 += TwoPi * 1318.5 / SampleRate;
                           // The second tone enters at 90 ms with its envelope restarted from t −
                           // 90, and phase2 starts advancing only then. The 1e9 lengths keep
                           // Envelope's fade off, leaving FadeOut to end both tones.
                           if (t >= 90) {
                             v += 0.7 * (std::sin(phase2) + 0.3 * std::sin(2 * phase2)) *
                                  Envelope(t - 90, 2, 140, 0.001, 1e9);
                             phase2 += TwoPi * 1975.5 / SampleRate;
                           }
                           return v * FadeOut(t, 20, len);
                         }),
                  0.50);
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    // Little-endian: low byte first.
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<SoundAsset> SynthesiseSounds() {
  // The file names and their order are fixed; each synth runs on every call.
  return {
      {"cursor33.wav", Cursor()},
      {"fall06.wav", Fall()},
      {"se_hibikinomori_se_finger01.wav", Finger()},
      {"se_hibikinomori_se_sound11.wav", Turn()},
      {"se_hibikinomori_system49.wav", Bell()},
      {"goro05.wav", Rumble()},
      {"se_hibikinomori_se_door02.wav", Door()},
      {"se_hibikinomori_onepoint03.wav", Chime()},
  };
}

// Writes a 44-byte header: RIFF size of 36 plus the data bytes, a 16-byte PCM fmt chunk, a byte
// rate of SampleRate × 2 and a block align of 2 for one 16-bit channel. For 2205 samples: 4410
// data bytes and a RIFF size of 4446.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, SampleRate, 4);
  PutLe(out, SampleRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (int16_t s : samples) {
    // The uint16_t cast keeps the two's-complement bits, so negative samples are written as their
    // 16-bit pattern.
    PutLe(out, static_cast<uint16_t>(s), 2);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    return false;
  }
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}
