// A UTF-8 locale named in the environment while something needs one, and the old one put back.
#include "platform/sdl/utf8_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* Utf8Locale = "C.UTF-8";

// newlocale reads LC_ALL, LC_CTYPE and LANG for "" as setlocale does, without touching the
// program's own locale.
bool LocaleIsUtf8(const char* name) {
  const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    return false;
  }
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  freelocale(locale);
  return utf8;
}

// True when the locale the environment names is installed and has a UTF-8 character type.
bool EnvironmentLocaleIsUtf8() { return LocaleIsUtf8(""); }

}  // namespace

LentLocale LendUtf8Locale() {
  LentLocale lent;
  if (EnvironmentLocaleIsUtf8() || !LocaleIsUtf8(Utf8Locale)) {
    return lent;
  }
  const char* old = std::getenv("LC_ALL");
  lent.Lent = true;
  lent.HadValue = old != nullptr;
  lent.Value = old != nullptr ? old : "";
  setenv("LC_ALL", Utf8Locale, 1);
  return lent;
}

void PutBackLocale(const LentLocale& lent) {
  if (!lent.Lent) {
    return;
  }
  if (lent.HadValue) {
    setenv("LC_ALL", lent.Value.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}
