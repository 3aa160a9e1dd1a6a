// WAV loading through SDL2_mixer and the rotation of each sound's play buffers.
#include "platform/sdl/sound_bank.h"

Mix_Chunk* DecodeWav(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF) {
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (stream == nullptr) {
    return nullptr;
  }
  return Mix_LoadWAV_RW(stream, 1);
}

Mix_Chunk* LoadWavFile(const char* path) {
  if (path == nullptr) {
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromFile(path, "rb");
  if (stream == nullptr) {
    return nullptr;
  }
  return Mix_LoadWAV_RW(stream, 1);
}

int TakeNextVoiceChannel(SoundVoices* voices) {
  const int channel = voices->firstChannel + voices->next;
  voices->next = (voices->next + 1) % voices->buffers;
  return channel;
}
