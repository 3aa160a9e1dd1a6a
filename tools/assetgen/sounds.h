// The eight sound effects, synthesised as 16-bit mono 44100 Hz PCM and written as WAV files.
#ifndef KUMORIN_TOOLS_ASSETGEN_SOUNDS_H
#define KUMORIN_TOOLS_ASSETGEN_SOUNDS_H

#include <cstdint>
#include <string>
#include <vector>

constexpr int SampleRate = 44100;

struct SoundAsset {
  std::string File;  // relative to the sound folder
  std::vector<int16_t> Samples;
};

std::vector<SoundAsset> SynthesiseSounds();
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);

#endif
