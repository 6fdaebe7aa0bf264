// Text for the tray host's own windows on the core X font system: a regular and a bold font
// that every X server has one way or another, measuring and drawing with a mnemonic underline.
#ifndef ORVA_PLATFORM_POSIX_X11_TEXT_H
#define ORVA_PLATFORM_POSIX_X11_TEXT_H

#include <X11/Xlib.h>

#include <string>

namespace orva {

// A menu label without its '&' marks, and the position of its mnemonic in that text (-1: none).
struct MnemonicText {
  std::string text;
  int mnemonic = -1;
};
MnemonicText parse_mnemonic(const char* label);

// The pixel of the colour `colour` ("#rrggbb") in the display's default colormap; `fallback` when
// it cannot be had.
unsigned long named_pixel(Display* display, const char* colour, unsigned long fallback);

// A regular and a bold font of one display. Where the server has no bold font the bold one is
// the regular one, drawn twice with a one-pixel shift.
class X11Fonts {
 public:
  explicit X11Fonts(Display* display);
  ~X11Fonts();
  X11Fonts(const X11Fonts&) = delete;
  X11Fonts& operator=(const X11Fonts&) = delete;

  bool ok() const { return regular_ != nullptr; }
  int ascent() const;
  int height() const;  // ascent plus descent of the taller font
  int width(const std::string& text, bool bold) const;
  // Draws `text` with its baseline at y; underlines the character at `underline` (-1: none).
  void draw(Drawable target, GC gc, int x, int y, const std::string& text, bool bold,
            int underline) const;

 private:
  Display* display_;
  XFontStruct* regular_ = nullptr;
  XFontStruct* bold_ = nullptr;  // null: no bold font, emboldened by a second pass
};

}  // namespace orva

#endif  // ORVA_PLATFORM_POSIX_X11_TEXT_H
