// Fuzz target: any bytes through the kit's WAV loader, on SDL2_mixer opened as the kit opens it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sound_bank.h"

namespace {

// The same format the kit asks for, on the dummy driver so that no sound card is needed.
void OpenAudioOnce() {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "no audio on the dummy driver: %s\n", SDL_GetError());
    std::abort();
  }
  Mix_AllocateChannels(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  OpenAudioOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Mix_Chunk* chunk = DecodeWav(data, size);
  if (chunk == nullptr) {
    return 0;
  }
  if (chunk->abuf == nullptr && chunk->alen != 0) {
    std::abort();
  }
  // Touch every converted byte so that a buffer shorter than its length shows.
  unsigned sum = 0;
  for (Uint32 k = 0; k < chunk->alen; ++k) {
    sum += chunk->abuf[k];
  }
  volatile unsigned sink = sum;
  (void)sink;
  Mix_FreeChunk(chunk);
  return 0;
}
