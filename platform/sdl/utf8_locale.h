// Lending the environment a UTF-8 locale for code that takes its character type from there.
#ifndef KUMORIN_PLATFORM_SDL_UTF8_LOCALE_H
#define KUMORIN_PLATFORM_SDL_UTF8_LOCALE_H

#include <string>

// What LC_ALL held before it was lent.
struct LentLocale {
  bool Lent = false;
  bool HadValue = false;
  std::string Value;
};

// Where the environment's locale is not UTF-8 (LANG=C, or a locale that is not installed), sets
// LC_ALL to C.UTF-8 until PutBackLocale; otherwise changes nothing.
LentLocale LendUtf8Locale();
void PutBackLocale(const LentLocale& lent);

#endif
