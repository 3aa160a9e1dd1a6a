// Reading a whole asset file into memory through the file layer, with a limit on its size.
#include "platform/sdl/file_bytes.h"

#include "platform/files.h"

namespace {

constexpr std::size_t ChunkBytes = 65536;

FileBytesResult ResultOfOpen(const FileInfo& info) {
  return info.Failure == FileNotRegular ? FileBytesNotRegular : FileBytesUnopened;
}

// Reads in chunks until a short one marks the end, never taking more than one byte past maxBytes.
FileBytesResult ReadOpenFile(int file, std::size_t maxBytes, std::vector<std::uint8_t>* bytes) {
  for (;;) {
    const std::size_t done = bytes->size();
    const std::size_t room = maxBytes - done;
    const std::size_t wanted = room < ChunkBytes ? room + 1 : ChunkBytes;
    bytes->resize(done + wanted);
    const long long got =
        Files.Read(file, bytes->data() + done, wanted, static_cast<long long>(done));
    if (got < 0) {
      return FileBytesUnreadable;
    }
    bytes->resize(done + static_cast<std::size_t>(got));
    if (bytes->size() > maxBytes) {
      return FileBytesTooLarge;
    }
    if (static_cast<std::size_t>(got) < wanted) {
      return FileBytesRead;
    }
  }
}

}  // namespace

FileBytesResult ReadFileBytes(const char* path, std::size_t maxBytes,
                              std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  if (path == nullptr) {
    return FileBytesUnopened;
  }
  FileInfo info{};
  const int file = Files.Open(path, FileReadOnly, FileLinksAny, &info);
  if (file < 0) {
    return ResultOfOpen(info);
  }
  const FileBytesResult result = ReadOpenFile(file, maxBytes, bytes);
  Files.Close(file);
  if (result != FileBytesRead) {
    bytes->clear();
    bytes->shrink_to_fit();
  }
  return result;
}
