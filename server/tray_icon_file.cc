// Writes icon 101 as a Windows icon file for the resource compiler: the tray's own picture at
// 64, 32 and 16 pixels, 32-bit with alpha. A build tool, run on the build machine, so that the
// Windows resources carry the same pixels as the tray on every other system.
//   tray_icon_file OUTPUT.ico
#include <cstdint>
#include <cstdio>
#include <vector>

#include "server/tray_resources.h"

namespace {

using Pixels = std::vector<std::uint32_t>;  // 0xAARRGGBB, top row first

// `side` x `side` from the picture, each pixel the alpha-weighted mean of the block it covers.
Pixels scaled(const orva::TrayImage& image, int side) {
  const int block = image.width / side;
  Pixels out(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double a = 0, r = 0, g = 0, b = 0;
      for (int by = 0; by < block; ++by) {
        for (int bx = 0; bx < block; ++bx) {
          const std::uint32_t p = image.pixels[(y * block + by) * image.width + x * block + bx];
          const double pa = (p >> 24) / 255.0;
          a += pa;
          r += pa * ((p >> 16) & 0xff);
          g += pa * ((p >> 8) & 0xff);
          b += pa * (p & 0xff);
        }
      }
      if (a == 0) continue;
      const auto c = [](double v) { return static_cast<std::uint32_t>(v + 0.5); };
      out[y * side + x] =
          c(255 * a / (block * block)) << 24 | c(r / a) << 16 | c(g / a) << 8 | c(b / a);
    }
  }
  return out;
}

void put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// One icon image: the bitmap header (twice the height: colour rows, then the mask), the colour
// rows bottom-up in BGRA, the 1-bit mask rows bottom-up (set where the picture is transparent).
std::vector<unsigned char> icon_image(const Pixels& pixels, int side) {
  const int mask_row = (side + 31) / 32 * 4;
  std::vector<unsigned char> out;
  put32(out, 40);
  put32(out, side);
  put32(out, 2 * side);
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);
  put32(out, side * side * 4 + mask_row * side);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  for (int y = side - 1; y >= 0; --y)
    for (int x = 0; x < side; ++x) put32(out, pixels[y * side + x]);
  for (int y = side - 1; y >= 0; --y) {
    std::vector<unsigned char> row(mask_row, 0);
    for (int x = 0; x < side; ++x)
      if ((pixels[y * side + x] >> 24) == 0) row[x / 8] |= 0x80 >> (x % 8);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tray_icon_file OUTPUT.ico\n");
    return 2;
  }
  const orva::TrayImage& image = orva::tray_icon_image();
  const int sides[] = {64, 32, 16};
  std::vector<std::vector<unsigned char>> images;
  for (int side : sides) images.push_back(icon_image(scaled(image, side), side));

  std::vector<unsigned char> file;
  put16(file, 0);
  put16(file, 1);  // an icon
  put16(file, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<unsigned char>(sides[i]));
    file.push_back(static_cast<unsigned char>(sides[i]));
    file.push_back(0);  // no palette
    file.push_back(0);
    put16(file, 1);
    put16(file, 32);
    put32(file, static_cast<std::uint32_t>(images[i].size()));
    put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& part : images) file.insert(file.end(), part.begin(), part.end());

  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
