#!/usr/bin/env python3
"""Writes a photo-like PPM to stdout: soft colour gradients and bands with per-pixel noise.

  make_photo_ppm.py WIDTH HEIGHT NOISE_BITS
"""
import math
import random
import sys


def main(argv):
    width, height, noise_bits = int(argv[1]), int(argv[2]), int(argv[3])
    rng = random.Random(1)
    red = bytes((x * 255) // max(width - 1, 1) for x in range(width))
    bands = bytes(int(40 + 170 * (0.5 + 0.5 * math.sin(i / 230.0)) * (0.6 + 0.4 * math.sin(i / 1700.0)))
                  for i in range(width + height))
    noise_mask = bytes(v & ((1 << noise_bits) - 1) for v in range(256))
    out = sys.stdout.buffer
    out.write(b"P6\n%d %d\n255\n" % (width, height))
    row = bytearray(3 * width)
    row[0::3] = red
    for y in range(height):
        row[1::3] = bytes([(y * 255) // max(height - 1, 1)]) * width
        row[2::3] = bands[y:y + width]
        noise = rng.randbytes(3 * width).translate(noise_mask)
        mixed = int.from_bytes(row, "big") ^ int.from_bytes(noise, "big")
        out.write(mixed.to_bytes(3 * width, "big"))


if __name__ == "__main__":
    main(sys.argv)
