// The program's entry: runs the game and exits with what it returns (255 for a failed start).
#include "platform/kit.h"
#include "platform/sdl/standard_streams.h"

int main() {
  OpenNullDeviceOntoClosedStandardStreams();
  return WinMain(nullptr, nullptr, nullptr, 0);
}
