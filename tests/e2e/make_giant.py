#!/usr/bin/env python3
"""Writes images that declare a huge size in a small file:

  make_giant.py png PATH W H R G B R G B   an RGB PNG, its top half the first colour and its
                                           bottom half the second, written row by row so that
                                           the pixels are never held
  make_giant.py rle-bomb PATH W H          an 80-byte RLE8 BMP: a few runs at the bottom, then
                                           the end of the bitmap (the rest stays black)
  make_giant.py ico PATH PNG               an icon file whose one entry is the PNG file
  make_giant.py icns PATH PNG              an ICNS file whose one element ("ic10") is the PNG
  make_giant.py many-icns PATH COUNT PNG   an ICNS file of COUNT 16-pixel elements (packed white
                                           planes), the PNG as one "ic07" element two thirds in
  make_giant.py screen-gif PATH W H        a GIF whose logical screen is W x H, with one 1x1 frame
"""
import struct
import sys
import zlib


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def write_png(path, w, h, top, bottom):
    # Rows that repeat the row above (filter Up, all zero bytes) are deflated once per batch and
    # the compressed batch is repeated: after a full flush a piece refers to nothing before it.
    same_as_above = b"\x02" + bytes(3 * w)
    batch = 64

    def piece(data):
        deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
        return deflate.compress(data) + deflate.flush(zlib.Z_FULL_FLUSH)

    first_rows = {0: b"\x00" + bytes(top) * w, h // 2: b"\x00" + bytes(bottom) * w}
    batch_piece, one_piece = piece(same_as_above * batch), piece(same_as_above)
    idat, adler, y = bytearray(b"\x78\xda"), 1, 0
    while y < h:
        if y in first_rows:
            idat += piece(first_rows[y])
            adler = zlib.adler32(first_rows[y], adler)
            y += 1
            continue
        run = min(batch, h - y, min((r for r in first_rows if r > y), default=h) - y)
        idat += batch_piece if run == batch else one_piece * run
        adler = zlib.adler32(same_as_above * run, adler)
        y += run
    idat += b"\x03\x00" + struct.pack(">I", adler)  # an empty final block, then the checksum
    header = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", bytes(idat)) +
                chunk(b"IEND", b""))


def write_rle_bomb(path, w, h):
    palette = bytes([0, 0, 0, 0, 40, 200, 90, 0])  # B G R 0: black, and green
    codes = bytes([255, 1, 255, 1, 0, 0,   # two runs of green on the bottom row
                   255, 1, 0, 0,           # one on the next
                   0, 2, 10, 200,          # delta: right 10, up 200 rows
                   255, 1,                 # one more run
                   0, 1])                  # end of bitmap
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(codes), 2835, 2835, 2, 0)
    offset = 14 + len(info) + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(codes), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + palette + codes)


def write_ico(path, png):
    data = open(png, "rb").read()
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(data), 6 + 16)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + entry + data)


def icns_element(kind, data):
    return kind + struct.pack(">I", 8 + len(data)) + data


def write_icns(path, elements):
    body = b"".join(elements)
    with open(path, "wb") as f:
        f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)


def write_many_icns(path, count, png):
    # 768 bytes of white planes packed as six runs of 128.
    small = icns_element(b"is32", bytes([0x81, 0xFF]) * 6)
    elements = [small] * count
    elements.insert(count * 2 // 3, icns_element(b"ic07", open(png, "rb").read()))
    write_icns(path, elements)


def write_screen_gif(path, w, h):
    # Global palette of two colours; a 1x1 frame of index 0; LZW minimum code size 2.
    header = b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80, 0, 0) + bytes([0, 0, 0, 255, 255, 255])
    frame = b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0)
    # Codes (3 bits each): clear (4), 0, end (5), packed from the lowest bit.
    codes = 4 | (0 << 3) | (5 << 6)
    data = bytes([2, 2, codes & 0xFF, codes >> 8, 0])
    with open(path, "wb") as f:
        f.write(header + frame + data + b"\x3b")


def main(argv):
    if len(argv) == 11 and argv[1] == "png":
        colours = [int(v) for v in argv[5:11]]
        write_png(argv[2], int(argv[3]), int(argv[4]), colours[:3], colours[3:])
    elif len(argv) == 5 and argv[1] == "rle-bomb":
        write_rle_bomb(argv[2], int(argv[3]), int(argv[4]))
    elif len(argv) == 4 and argv[1] == "ico":
        write_ico(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "icns":
        write_icns(argv[2], [icns_element(b"ic10", open(argv[3], "rb").read())])
    elif len(argv) == 5 and argv[1] == "many-icns":
        write_many_icns(argv[2], int(argv[3]), argv[4])
    elif len(argv) == 5 and argv[1] == "screen-gif":
        write_screen_gif(argv[2], int(argv[3]), int(argv[4]))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
