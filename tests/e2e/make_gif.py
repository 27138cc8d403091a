#!/usr/bin/env python3
"""Writes an animated GIF of solid-colour frames, looping for ever:

  make_gif.py [--frames N] PATH W H DELAY_CS R G B [R G B ...]

One frame per colour, each DELAY_CS long; with --frames, N frames that cycle through the
colours. Every frame covers the whole canvas, so a file of many large frames stays small
(about 4 KB for a frame of 2000 x 2000) and is written in well under a second.
"""
import struct
import sys


def solid_lzw(index, count, min_size):
    """GIF's LZW of `count` pixels that all have `index`, codes packed from the low bit.

    A run of one index makes the encoder emit ever longer runs (1, 2, 3 ... pixels), each
    adding the run one longer to its table, so the codes are worked out run by run.
    """
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    next_code, width, longest = end + 1, min_size + 1, 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    remaining = count
    while remaining > 0:
        run = min(longest, remaining)
        emit(index if run == 1 else end + run - 1)
        remaining -= run
        if remaining == 0:
            break
        if next_code < 4096:
            next_code += 1
            longest += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            next_code, width, longest = end + 1, min_size + 1, 1
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                    for i in range(0, len(data), 255)) + b"\x00"


def main(args):
    frames = None
    if args[:1] == ["--frames"]:
        frames, args = int(args[1]), args[2:]
    if len(args) < 7 or (len(args) - 4) % 3 or len(args) - 4 > 12:
        raise SystemExit(__doc__)
    path, w, h, delay = args[0], int(args[1]), int(args[2]), int(args[3])
    values = [int(v) for v in args[4:]]
    colours = [tuple(values[i:i + 3]) for i in range(0, len(values), 3)]
    palette = b"".join(bytes(c) for c in colours) + b"\x00" * 3 * (4 - len(colours))
    control = b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay, 0, 0)
    descriptor = b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
    images = [control + descriptor + b"\x02" + sub_blocks(solid_lzw(index, w * h, 2))
              for index in range(len(colours))]
    order = range(frames if frames is not None else len(colours))
    with open(path, "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0) + palette)
        f.write(b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00")
        for k in order:
            f.write(images[k % len(images)])
        f.write(b"\x3B")


if __name__ == "__main__":
    main(sys.argv[1:])
