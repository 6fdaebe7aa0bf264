/*
 * Loads core X fonts and uses them to measure and draw labels. parse_mnemonic splits a label into
 * plain text and an underline position, which X11Fonts::draw takes back as `underline`. Without a
 * regular font ok() is false, width() gives 0 and draw() does nothing, even if a bold font was
 * found.
 */
#include "platform/posix/x11_text.h"

#include <algorithm>
#include <cstdlib>

namespace orva {
namespace {

// Tried in order; "fixed" is built into every X server.
const char* const kRegularFonts[] = {
    "-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1",
    "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1",
    "fixed",
};
const char* const kBoldFonts[] = {
    "-*-helvetica-bold-r-normal--12-*-*-*-*-*-iso8859-1",
    "-misc-fixed-bold-r-semicondensed--13-*-*-*-*-*-iso8859-1",
    "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1",
};

template <size_t N>
XFontStruct* load_first(Display* display, const char* const (&names)[N]) {
  for (const char* name : names) {
    if (XFontStruct* font = XLoadQueryFont(display, name)) return font;
  }
  return nullptr;
}

}  // namespace

// "E&xit" gives "Exit" with mnemonic 1, and "A && B" gives "A & B" with none. The first mark wins,
// later single ones are dropped, and so is an '&' at the end; a mnemonic therefore always points
// at a character of the text.
MnemonicText parse_mnemonic(const char* label) {
  MnemonicText out;
  for (const char* p = label ? label : ""; *p; ++p) {
    if (*p == '&' && p[1] == '&') {
      out.text += '&';
      ++p;
    } else if (*p == '&' && p[1]) {
      if (out.mnemonic < 0) out.mnemonic = static_cast<int>(out.text.size());
    } else if (*p != '&') {
      out.text += *p;
    }
  }
  return out;
}

unsigned long named_pixel(Display* display, const char* colour, unsigned long fallback) {
  const int screen = DefaultScreen(display);
  Colormap colormap = DefaultColormap(display, screen);
  XColor color;
  if (!XParseColor(display, colormap, colour, &color) || !XAllocColor(display, colormap, &color))
    return fallback;
  return color.pixel;
}

X11Fonts::X11Fonts(Display* display) : display_(display) {
  regular_ = load_first(display, kRegularFonts);
  // A bold font only counts when it matches the regular one's family closely enough in size.
  bold_ = load_first(display, kBoldFonts);
  // Heights of 13 and 17 differ by 4, so that bold font is freed and bold text is drawn in two
  // passes instead.
  if (bold_ && regular_ &&
      std::abs((bold_->ascent + bold_->descent) - (regular_->ascent + regular_->descent)) > 3) {
    XFreeFont(display_, bold_);
    bold_ = nullptr;
  }
}

X11Fonts::~X11Fonts() {
  if (bold_) XFreeFont(display_, bold_);
  if (regular_) XFreeFont(display_, regular_);
}

// The larger ascent of both fonts, so that regular and bold rows share one baseline.
int X11Fonts::ascent() const {
  int a = regular_ ? regular_->ascent : 0;
  if (bold_) a = std::max(a, bold_->ascent);
  return a;
}

int X11Fonts::height() const {
  int h = regular_ ? regular_->ascent + regular_->descent : 0;
  if (bold_) h = std::max(h, bold_->ascent + bold_->descent);
  return h;
}

int X11Fonts::width(const std::string& text, bool bold) const {
  if (!regular_) return 0;
  XFontStruct* font = bold && bold_ ? bold_ : regular_;
  const int w = XTextWidth(font, text.data(), static_cast<int>(text.size()));
  // The second pass of emboldened text reaches one pixel further right.
  return bold && !bold_ ? w + 1 : w;
}

void X11Fonts::draw(Drawable target, GC gc, int x, int y, const std::string& text, bool bold,
                    int underline) const {
  if (!regular_) return;
  XFontStruct* font = bold && bold_ ? bold_ : regular_;
  XSetFont(display_, gc, font->fid);
  const int n = static_cast<int>(text.size());
  XDrawString(display_, target, gc, x, y, text.data(), n);
  if (bold && !bold_) XDrawString(display_, target, gc, x + 1, y, text.data(), n);
  if (underline >= 0 && underline < n) {
    const int from = x + XTextWidth(font, text.data(), underline);
    const int w = XTextWidth(font, text.data() + underline, 1);
    // Keeps the underline one or two pixels below the baseline: a descent of 3 gives 2, a descent
    // of 1 gives 1.
    const int line_y = y + std::max(1, std::min(2, static_cast<int>(font->descent) - 1));
    // XDrawLine includes its end point, hence the - 1; emboldened text gets its extra pixel back.
    XDrawLine(display_, target, gc, from, line_y, from + w - 1 + (bold && !bold_ ? 1 : 0), line_y);
  }
}

}  // namespace orva
