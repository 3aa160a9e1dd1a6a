// Makes a play folder whose images and sounds are missing or damaged in one chosen way.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) {
    bytes[at + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
  }
}

void PutLittleEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) {
    bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  }
}

// The same length of noise, the same noise every run, so that a failure can be made again.
Bytes RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 generator(seed);
  Bytes bytes(length);
  for (std::uint8_t& byte : bytes) {
    byte = static_cast<std::uint8_t>(generator());
  }
  return bytes;
}

// Cut after the signature, after the header, or in the middle of the pixel data, in turn.
Bytes Truncated(Bytes png, int index) {
  const std::size_t cuts[] = {8, 33, png.size() / 2};
  png.resize(std::min(png.size(), cuts[index % 3]));
  return png;
}

// The header claims 100000 x 100000 pixels, with a CRC that matches it, so only the size is wrong.
Bytes HugeHeader(Bytes png) {
  if (png.size() < 33 || std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
    return png;
  }
  PutBigEndian(png, 16, 100000);
  PutBigEndian(png, 20, 100000);
  PutBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
  return png;
}

// The data length, the RIFF length, or both and the format length claim far more than is there.
Bytes LyingWav(Bytes wav, int index) {
  if (wav.size() < 44) {
    return wav;
  }
  if (index % 3 != 1) {
    PutLittleEndian(wav, 40, 0xFFFFFFF0u);
  }
  if (index % 3 != 0) {
    PutLittleEndian(wav, 4, 0x7FFFFFFFu);
  }
  if (index % 3 == 2) {
    PutLittleEndian(wav, 16, 0xFFFFu);
  }
  return wav;
}

Bytes Damaged(const std::string& damage, const std::string& kind, const Bytes& bytes, int index) {
  if (damage == "random") {
    return RandomBytes(bytes.size(), 2013u + static_cast<unsigned>(index));
  }
  if (damage == "truncated" && kind == "image") {
    return Truncated(bytes, index);
  }
  if (damage == "huge" && kind == "image") {
    return HugeHeader(bytes);
  }
  if (damage == "lying-wav" && kind == "sound") {
    return LyingWav(bytes, index);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: %s missing|random|truncated|huge|lying-wav SOURCE_FOLDER PLAY_FOLDER\n",
                 argv[0]);
    return 2;
  }
  const std::string damage = argv[1];
  const fs::path source = argv[2];
  const fs::path play = argv[3];
  const char* const damages[] = {"missing", "random", "truncated", "huge", "lying-wav"};
  if (std::find(std::begin(damages), std::end(damages), damage) == std::end(damages)) {
    std::fprintf(stderr, "unknown damage '%s'\n", damage.c_str());
    return 2;
  }
  if (damage == "missing") {
    return 0;
  }
  for (const char* kind : {"image", "sound"}) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(source / kind)) {
      files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    fs::create_directories(play / kind);
    int index = 0;
    for (const fs::path& file : files) {
      if (!WriteBytes(play / kind / file.filename(),
                      Damaged(damage, kind, ReadBytes(file), index))) {
        std::fprintf(stderr, "cannot write %s\n", (play / kind / file.filename()).c_str());
        return 1;
      }
      ++index;
    }
  }
  return 0;
}
