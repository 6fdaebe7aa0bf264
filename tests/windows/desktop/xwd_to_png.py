#!/usr/bin/env python3
"""Cuts a region out of an X window dump (the frame buffer file of Xvfb -fbdir, 24/32-bit
TrueColor) and writes it as a PNG.  usage: xwd_to_png.py DUMP X Y WIDTH HEIGHT OUT.png"""
import struct
import sys
import zlib


def main():
    dump, x, y, width, height, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    data = open(dump, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, byte_order, bits_per_pixel = fields[0], fields[7], fields[11]
    bytes_per_line, ncolors = fields[12], fields[19]
    frame_width, frame_height = fields[4], fields[5]
    if bits_per_pixel != 32:
        sys.exit("xwd_to_png.py: only 32 bits per pixel")
    pixels = header_size + 12 * ncolors
    width = min(width, frame_width - x)
    height = min(height, frame_height - y)
    rows = bytearray()
    for row in range(y, y + height):
        rows.append(0)
        start = pixels + row * bytes_per_line + 4 * x
        line = data[start:start + 4 * width]
        for i in range(0, len(line), 4):
            b, g, r = (line[i], line[i + 1], line[i + 2]) if byte_order == 0 else \
                      (line[i + 3], line[i + 2], line[i + 1])
            rows += bytes((r, g, b))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    open(out, "wb").write(png)


main()
