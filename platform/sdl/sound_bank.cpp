// WAV loading through SDL2_mixer and the rotation of each sound's play buffers.
#include "platform/sdl/sound_bank.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/file_bytes.h"

namespace {

// Sound files larger than this are refused before they are read: effects are short.
constexpr std::size_t WavMaxFileBytes = 16u * 1024u * 1024u;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t LittleEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// SDL converts every sound to the device's rate and channels when it loads it, so a format that
// claims one sample a second would blow a short file up into gigabytes and seconds of work.
bool FormatIsPlausible(const std::uint8_t* format, std::size_t length) {
  if (length < 16) {
    return false;
  }
  const std::uint16_t channels = LittleEndian16(format + 2);
  const std::uint32_t rate = LittleEndian32(format + 4);
  const std::uint16_t bits = LittleEndian16(format + 14);
  return channels >= 1 && channels <= 2 && rate >= 8000 && rate <= 192000 &&
         (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// SDL's loader takes memory for the length a chunk claims before it finds out how much is there,
// so a WAV whose RIFF length or any chunk's length reaches past its real bytes is refused here:
// a lying header can neither ask for gigabytes nor play anything. Bytes after the RIFF extent are
// left alone, as some writers pad files.
bool WavChunksFitTheFile(const std::uint8_t* bytes, std::size_t size) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0 ||
      LittleEndian32(bytes + 4) > size - 8) {
    return false;
  }
  const std::size_t end = 8 + static_cast<std::size_t>(LittleEndian32(bytes + 4));
  bool hasFormat = false;
  bool hasData = false;
  std::size_t at = 12;
  while (at < end) {
    if (end - at < 8) {
      return false;
    }
    const std::size_t length = LittleEndian32(bytes + at + 4);
    if (length > end - at - 8) {
      return false;
    }
    if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
      if (!FormatIsPlausible(bytes + at + 8, length)) {
        return false;
      }
      hasFormat = true;
    }
    hasData = hasData || std::memcmp(bytes + at, "data", 4) == 0;
    at += 8 + length + (length & 1);  // an odd-length chunk is followed by a pad byte
  }
  return hasFormat && hasData;
}

}  // namespace

Mix_Chunk* DecodeWav(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF || !WavChunksFitTheFile(bytes, size)) {
    return nullptr;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (stream == nullptr) {
    return nullptr;
  }
  return Mix_LoadWAV_RW(stream, 1);
}

Mix_Chunk* LoadWavFile(const char* path, FileBytesResult* read) {
  std::vector<std::uint8_t> bytes;
  const FileBytesResult result = ReadFileBytes(path, WavMaxFileBytes, &bytes);
  if (read != nullptr) {
    *read = result;
  }
  return result == FileBytesRead ? DecodeWav(bytes.data(), bytes.size()) : nullptr;
}

int TakeNextVoiceChannel(SoundVoices* voices) {
  const int channel = voices->FirstChannel + voices->Next;
  voices->Next = (voices->Next + 1) % voices->Buffers;
  return channel;
}
