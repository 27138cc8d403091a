#!/usr/bin/env python3
"""Turns a binary PPM (on stdin) into an 8-bit RGBA PNG (on stdout) whose alpha falls gently
from the top to the bottom, deflated at zlib's default level:

  make_photo_ppm.py 4000 3000 5 | make_photo_png.py > photo.png
"""
import struct
import sys
import zlib


def read_ppm(data):
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def main():
    width, height, rgb = read_ppm(sys.stdin.buffer.read())
    deflate = zlib.compressobj(6)
    idat = bytearray()
    rgba = bytearray(4 * width)
    for y in range(height):
        row = rgb[3 * width * y:3 * width * (y + 1)]
        rgba[0::4], rgba[1::4], rgba[2::4] = row[0::3], row[1::3], row[2::3]
        rgba[3::4] = bytes([255 - (96 * y) // height]) * width
        idat += deflate.compress(b"\x00" + bytes(rgba))
    idat += deflate.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                            chunk(b"IDAT", bytes(idat)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
