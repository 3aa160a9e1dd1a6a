// Helpers for the kit's tests: a scratch folder, scoped variables, PNG and WAV files made here.
#ifndef KUMORIN_TESTS_SDL_TEST_FILES_H
#define KUMORIN_TESTS_SDL_TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder, removed with everything in it when the object goes.
struct ScratchFolder {
  ScratchFolder();
  ~ScratchFolder();
  std::string PathOf(const std::string& name) const;
  std::string path;
};

// Sets an environment variable, or unsets it for a null value, until the object goes, and then
// puts back what it was.
struct ScopedVariable {
  ScopedVariable(const char* variable, const char* value);
  ~ScopedVariable();
  const char* name;
  bool hadValue;
  std::string oldValue;
};

// PNG bytes of an image given as rows of 0xAARRGGBB pixels; withAlpha false stores RGB only.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint32_t>& argb,
                                    bool withAlpha);
// A 16-bit mono WAV of a square wave lasting the given milliseconds.
std::vector<std::uint8_t> MakeWav(int milliseconds);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

#endif
