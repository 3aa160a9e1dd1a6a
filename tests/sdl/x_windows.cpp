// The X calls that tests make on the game's windows from outside: find, read, focus.
#include "tests/sdl/x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Callers pass the display as void* so they need no Xlib headers; this turns it back.
Display* DisplayOf(void* display) { return static_cast<Display*>(display); }

}  // namespace

std::string XWindowName(void* display, unsigned long window) {
  XTextProperty name{};
  // A window with no WM_NAME, or one that has gone away (its X error is ignored by the handler set
  // elsewhere), reads as an empty name.
  if (XGetWMName(DisplayOf(display), window, &name) == 0 || name.value == nullptr) {
    return "";
  }
  // The raw property bytes are kept with no encoding conversion, so a UTF-8 caption compares byte
  // for byte with a UTF-8 literal.
  std::string bytes(reinterpret_cast<const char*>(name.value), name.nitems);
  XFree(name.value);
  return bytes;
}

bool XWindowIsShown(void* display, unsigned long window) {
  XWindowAttributes attributes;
  // IsViewable requires the window and all its ancestors to be mapped.
  return XGetWindowAttributes(DisplayOf(display), window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

unsigned long FindTopLevelWindow(void* display, const std::function<bool(unsigned long)>& wanted) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(DisplayOf(display), DefaultRootWindow(DisplayOf(display)), &root, &parent,
                 &children, &count) == 0) {
    return 0;
  }
  // Only direct children of the root are checked, in the stacking order XQueryTree returns (bottom
  // first), and the first match wins.
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    if (wanted(children[i])) {
      found = children[i];
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

bool ReadWindowPixels(void* display, unsigned long window, int* width, int* height,
                      std::vector<std::uint32_t>* pixels) {
  XWindowAttributes attributes;
  if (window == 0 || XGetWindowAttributes(DisplayOf(display), window, &attributes) == 0) {
    return false;
  }
  // The whole window at its current size is read.
  XImage* image = XGetImage(DisplayOf(display), window, 0, 0, attributes.width, attributes.height,
                            AllPlanes, ZPixmap);
  if (image == nullptr) {
    return false;
  }
  *width = attributes.width;
  *height = attributes.height;
  // Each pixel is masked to its low 24 bits, so pictures compare as 0xRRGGBB no matter what the
  // upper byte held.
  pixels->resize(static_cast<std::size_t>(*width) * *height);
  for (int y = 0; y < *height; ++y) {
    for (int x = 0; x < *width; ++x) {
      (*pixels)[static_cast<std::size_t>(y) * *width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    }
  }
  XDestroyImage(image);
  return true;
}

void FocusXWindow(void* display, unsigned long window) {
  // XSync waits for the server, so the focus is already set when the caller sends its next key.
  XSetInputFocus(DisplayOf(display), window, RevertToParent, CurrentTime);
  XSync(DisplayOf(display), False);
}
