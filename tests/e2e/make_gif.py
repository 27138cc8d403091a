#!/usr/bin/env python3
"""Writes an animated GIF of solid-colour frames, looping for ever:

  make_gif.py PATH W H DELAY_CS R G B [R G B ...]   one frame per colour, each DELAY_CS long
"""
import struct
import sys


def lzw(pixels, min_size):
    """GIF's LZW with variable code width, codes packed from the low bit."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    table, next_code, width = {}, end + 1, min_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def reset():
        nonlocal table, next_code, width
        table = {bytes([i]): i for i in range(clear)}
        next_code, width = end + 1, min_size + 1

    reset()
    emit(clear)
    word = b""
    for p in pixels:
        candidate = word + bytes([p])
        if candidate in table:
            word = candidate
            continue
        emit(table[word])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            reset()
        word = bytes([p])
    emit(table[word])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                    for i in range(0, len(data), 255)) + b"\x00"


def main(argv):
    path, w, h, delay = argv[1], int(argv[2]), int(argv[3]), int(argv[4])
    values = [int(v) for v in argv[5:]]
    colours = [tuple(values[i:i + 3]) for i in range(0, len(values), 3)]
    palette = b"".join(bytes(c) for c in colours) + b"\x00" * 3 * (4 - len(colours))
    gif = b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF1, 0, 0) + palette
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for index in range(len(colours)):
        gif += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay, 0, 0)
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        gif += b"\x02" + sub_blocks(lzw([index] * (w * h), 2))
    gif += b"\x3B"
    with open(path, "wb") as f:
        f.write(gif)


if __name__ == "__main__":
    if len(sys.argv) < 8 or (len(sys.argv) - 5) % 3 or len(sys.argv) - 5 > 12:
        raise SystemExit(__doc__)
    main(sys.argv)
