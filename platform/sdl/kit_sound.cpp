// Sound: the mixer device, the sound handles and the turn-taking of their play buffers.
#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "platform/kit.h"
#include "platform/sdl/kit_internal.h"
#include "platform/sdl/kit_state.h"
#include "platform/sdl/sound_bank.h"

namespace {

// Sound handles start here so that an image handle is never taken for a sound.
constexpr int FirstSoundHandle = 0x10000;

// The index is worked out in long, so a handle near INT_MIN cannot overflow. An image handle such
// as 3 gives a negative index and so returns null.
SoundVoices* FindSound(int handle) {
  std::vector<SoundVoices>& sounds = TheKit().Audio.Sounds;
  const long index = static_cast<long>(handle) - FirstSoundHandle;
  if (index < 0 || static_cast<std::size_t>(index) >= sounds.size()) {
    return nullptr;
  }
  return &sounds[index];
}

}  // namespace

void OpenAudio(KitAudio* audio) {
  // The kit counts as open only when both SDL's audio and the mixer open: 44100 Hz, stereo,
  // 1024-sample chunks.
  audio->Open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (audio->Open) {
    // The mixer starts with no channels. Each load then grows the count by that sound's buffers.
    Mix_AllocateChannels(0);
  } else if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void CloseAudio(KitAudio* audio) {
  if (audio->Open) {
    // Every channel is halted first, so no chunk is still sounding when it is freed below.
    Mix_HaltChannel(-1);
  }
  for (SoundVoices& voices : audio->Sounds) {
    Mix_FreeChunk(voices.Chunk);
  }
  audio->Sounds.clear();
  audio->ChannelsInUse = 0;
  if (audio->Open) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio->Open = false;
  }
}

int LoadSoundHandle(const char* path, int buffers) {
  Kit& kit = TheKit();
  SayWhenAssetFolderIsMissing(&kit, path);
  KitAudio& audio = kit.Audio;
  if (!audio.Open) {
    return -1;
  }
  SoundVoices voices;
  FileBytesResult read = FileBytesUnopened;
  voices.Chunk = LoadWavFile(path, &read);
  if (voices.Chunk == nullptr) {
    SayWhenAssetIsNotRegular(kit, path, read);
    return -1;
  }
  // Buffers are clamped to 1..MaxSoundBuffers and become a run of channels starting at
  // ChannelsInUse. A first sound with 3 buffers takes channels 0 to 2, and the next sound starts
  // at 3.
  voices.Buffers = buffers < 1 ? 1 : (buffers > MaxSoundBuffers ? MaxSoundBuffers : buffers);
  voices.FirstChannel = audio.ChannelsInUse;
  audio.ChannelsInUse += voices.Buffers;
  Mix_AllocateChannels(audio.ChannelsInUse);
  audio.Sounds.push_back(voices);
  // The first sound gets handle 0x10000, the second 0x10001.
  return FirstSoundHandle + static_cast<int>(audio.Sounds.size()) - 1;
}

// The two unnamed arguments are ignored. TakeNextVoiceChannel picks which channel of the sound's
// run plays.
int PlaySoundHandle(int sound, int, int) {
  SoundVoices* voices = FindSound(sound);
  if (voices == nullptr) {
    return -1;
  }
  // Playing on a channel that still sounds cuts it off and starts again from the beginning.
  Mix_PlayChannel(TakeNextVoiceChannel(voices), voices->Chunk, 0);
  return 0;
}

int PlayingBuffersOf(int sound) {
  const SoundVoices* voices = FindSound(sound);
  if (voices == nullptr) {
    return -1;
  }
  int playing = 0;
  // Mix_Playing gives 1 or 0 for one channel, so the sum runs from 0 to Buffers.
  for (int i = 0; i < voices->Buffers; ++i) {
    playing += Mix_Playing(voices->FirstChannel + i);
  }
  return playing;
}
