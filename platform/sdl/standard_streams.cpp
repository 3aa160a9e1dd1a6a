// The null device put in place of standard streams that the program was started without.
#include "platform/sdl/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool IsClosed(int descriptor) { return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

}  // namespace

void OpenNullDeviceOntoClosedStandardStreams() {
  for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
    if (!IsClosed(stream)) {
      continue;
    }
    // The streams below this one are open by now, so the lowest free number is this one.
    const int opened = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened > stream) {
      dup2(opened, stream);
      close(opened);
    }
  }
}
