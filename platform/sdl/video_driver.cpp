// Which of SDL's video drivers the kit may run on.
#include "platform/sdl/video_driver.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool NamesDriver(const char* requested, const char* driver) {
  const std::string list = requested;
  std::size_t start = 0;
  // The loop runs while start <= size so that the piece after the last comma is compared too. For
  // "x11,dummy", end is 3 first; then find gives npos, min clamps end to 9, and start becomes 10,
  // which ends the loop.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    if (strcasecmp(list.substr(start, end - start).c_str(), driver) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool IsHeadlessVideoDriver(const char* driver) {
  return driver != nullptr &&
         (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool VideoDriverIsAcceptable(const char* driver, const char* requested) {
  if (driver == nullptr) {
    return false;
  }
  // A headless driver passes only when the user named it; any other non-null driver passes
  // whatever requested says.
  return !IsHeadlessVideoDriver(driver) || (requested != nullptr && NamesDriver(requested, driver));
}
