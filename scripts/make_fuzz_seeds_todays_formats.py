#!/usr/bin/env python3
"""Writes the seed corpora of fuzz_webp, fuzz_avif, fuzz_heif and fuzz_jxl: small stills (opaque
and with alpha), a turned and cropped AVIF and a two-frame animation of each format that has
them, made from 8x8 PNGs by the formats' own encoders."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "fuzz", "corpus")
MAKE_GIF = os.path.join(HERE, "..", "tests", "e2e", "make_gif.py")
SIDE = 8


def png(path, alpha, shift=0):
    """An 8x8 gradient, RGB or RGBA, written with zlib."""
    rows = b""
    for y in range(SIDE):
        row = bytearray([0])
        for x in range(SIDE):
            pixel = [(x * 30 + shift) % 256, (y * 30) % 256, (x * y * 4) % 256]
            row += bytes(pixel + ([x * 32 % 256] if alpha else []))
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
                  + chunk(b"IEND", b""))


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def main():
    with tempfile.TemporaryDirectory() as work:
        rgb, rgba, second = (os.path.join(work, name) for name in ("rgb.png", "rgba.png", "second.png"))
        png(rgb, False)
        png(rgba, True)
        png(second, False, shift=100)
        gif = os.path.join(work, "anim.gif")
        run(["python3", MAKE_GIF, gif, "8", "8", "10", "255", "0", "0", "0", "0", "255"])
        out = {name: os.path.join(CORPUS, "fuzz_" + name) for name in ("webp", "avif", "heif", "jxl")}
        for folder in out.values():
            os.makedirs(folder, exist_ok=True)
        run(["cwebp", "-quiet", "-q", "50", rgb, "-o", os.path.join(out["webp"], "lossy.webp")])
        run(["cwebp", "-quiet", "-lossless", rgba, "-o", os.path.join(out["webp"], "lossless_alpha.webp")])
        run(["img2webp", "-d", "100", rgb, second, "-o", os.path.join(out["webp"], "anim.webp")])
        run(["avifenc", "-s", "10", rgb, os.path.join(out["avif"], "still.avif")])
        run(["avifenc", "-s", "10", rgba, os.path.join(out["avif"], "alpha.avif")])
        run(["avifenc", "-s", "10", "--irot", "1", "--imir", "0", "--crop", "2,2,4,4", rgb,
             os.path.join(out["avif"], "turned.avif")])
        run(["avifenc", "-s", "10", "--timescale", "10", rgb, second, os.path.join(out["avif"], "anim.avif")])
        run(["heif-enc", "-q", "50", rgb, "-o", os.path.join(out["heif"], "still.heic")])
        run(["heif-enc", "-q", "50", rgba, "-o", os.path.join(out["heif"], "alpha.heic")])
        run(["cjxl", rgb, os.path.join(out["jxl"], "lossy.jxl"), "-d", "2"])
        run(["cjxl", rgba, os.path.join(out["jxl"], "lossless_alpha.jxl"), "-d", "0"])
        run(["cjxl", gif, os.path.join(out["jxl"], "anim.jxl")])
    return 0


if __name__ == "__main__":
    sys.exit(main())
