// The eight sound effects, synthesised as 16-bit mono 44100 Hz PCM and written as WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSampleRate = 44100;

struct SoundAsset {
  std::string file;  // relative to the sound folder
  std::vector<int16_t> samples;
};

std::vector<SoundAsset> SynthesiseSounds();
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples);
