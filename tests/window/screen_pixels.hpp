// What the X display shows of a window: its pixels under a rectangle in its own coordinates, read from the
// server on a connection of its own (so any thread may read while the window's thread draws). The window's own
// drawable is read: the root window's pixels are undefined where a window of another depth lies.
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
  explicit ScreenReader(unsigned long window) : display_(XOpenDisplay(nullptr)), window_(window) {
    if (!display_) throw std::runtime_error("no X display");
  }
  ~ScreenReader() { XCloseDisplay(display_); }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // The rectangle in the window's pixels, clipped to the window.
  Pixels read(int x, int y, int width, int height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes)) return {};
    const int screen_w = attributes.width, screen_h = attributes.height;
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    if (x + width > screen_w) width = screen_w - x;
    if (y + height > screen_h) height = screen_h - y;
    Pixels out;
    if (width <= 0 || height <= 0) return out;
    XImage* image = XGetImage(display_, window_, x, y, static_cast<unsigned>(width),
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
  unsigned long window_;
};
}  // namespace qv::probe
