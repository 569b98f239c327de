// What the X display shows: the screen's pixels under a rectangle, read from the server on a connection of
// its own (so any thread may read while the window's thread draws).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qv::probe {
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Pixels&) const = default;
};

class ScreenReader {
 public:
  ScreenReader() : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("no X display");
  }
  ~ScreenReader() { XCloseDisplay(display_); }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // The rectangle in screen pixels, clipped to the screen.
  Pixels read(int x, int y, int width, int height) {
    const int screen_w = DisplayWidth(display_, DefaultScreen(display_));
    const int screen_h = DisplayHeight(display_, DefaultScreen(display_));
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    if (x + width > screen_w) width = screen_w - x;
    if (y + height > screen_h) height = screen_h - y;
    Pixels out;
    if (width <= 0 || height <= 0) return out;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col)
        out.rgb[static_cast<std::size_t>(row) * width + col] =
            static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xffffffu;
    XDestroyImage(image);
    return out;
  }

 private:
  Display* display_;
};
}  // namespace qv::probe
