// WAV decoding for SDL2_mixer and the turn-taking of a sound's play buffers.
#ifndef KUMORIN_PLATFORM_SDL_SOUND_BANK_H
#define KUMORIN_PLATFORM_SDL_SOUND_BANK_H

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>

#include "platform/sdl/file_bytes.h"

constexpr int MaxSoundBuffers = 16;

// One loaded sound: its samples and the mixer channels that are its play buffers.
struct SoundVoices {
  Mix_Chunk* Chunk = nullptr;
  int FirstChannel = 0;
  int Buffers = 1;
  int Next = 0;
};

// Decodes a WAV held in memory; null when it is not a WAV the mixer can play. Needs open audio.
Mix_Chunk* DecodeWav(const std::uint8_t* bytes, std::size_t size);
// Reads and decodes a WAV file; null when it is missing or unreadable. read, when given, says how
// far reading got: FileBytesRead when the file was read whole but does not decode.
Mix_Chunk* LoadWavFile(const char* path, FileBytesResult* read = nullptr);
// The channel of the buffer whose turn it is, moving the turn on to the next buffer.
int TakeNextVoiceChannel(SoundVoices* voices);

#endif
