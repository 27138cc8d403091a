#!/usr/bin/env python3
"""Writes the seed corpora of fuzz_bmp and fuzz_ico: a few small hand-made BMP and ICO files."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "fuzz", "corpus")


def info_header(width, height, bits, compression=0, colours=0, size=40):
    header = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, 0, 2835, 2835,
                         colours, 0)
    return header + bytes(size - 40)


def bmp(dib_before_pixels, pixels):
    offset = 14 + len(dib_before_pixels)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + dib_before_pixels + pixels


def palette(*colours):
    return b"".join(bytes((b, g, r, 0)) for r, g, b in colours)


def rows(row_bytes, count):
    stride = (len(row_bytes) + 3) // 4 * 4
    return (row_bytes + bytes(stride - len(row_bytes))) * count


def bmp_seeds():
    red, green, blue = (255, 0, 0), (0, 255, 0), (0, 0, 255)
    seeds = {
        "1bit.bmp": bmp(info_header(10, 2, 1) + palette(red, blue), rows(b"\x80\x40", 1) + rows(b"\x7f\x80", 1)),
        "4bit_short_table.bmp": bmp(info_header(3, 2, 4, 0, 3) + palette(red, green, blue), rows(b"\x01\x2f", 2)),
        "8bit.bmp": bmp(info_header(3, 2, 8, 0, 2) + palette(red, green), rows(b"\x00\x01\x05", 2)),
        "16bit_565.bmp": bmp(info_header(3, 2, 16, 3) + struct.pack("<III", 0xF800, 0x07E0, 0x001F),
                             rows(struct.pack("<HHH", 0xF800, 0x07E0, 0x001F), 2)),
        "16bit_555.bmp": bmp(info_header(2, 2, 16), rows(struct.pack("<HH", 0x7C00, 0x4210), 2)),
        "24bit_top_down.bmp": bmp(info_header(3, -2, 24), rows(bytes(range(9)), 2)),
        "32bit_rgb.bmp": bmp(info_header(2, 2, 32), struct.pack("<IIII", 0x80112233, 0, 0xFFFFFFFF, 7)),
        "rle8.bmp": bmp(info_header(6, 3, 8, 1, 3) + palette(red, green, blue),
                        bytes([3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 1])),
        "rle4.bmp": bmp(info_header(6, 3, 4, 2, 3) + palette(red, green, blue),
                        bytes([5, 0x12, 0, 0, 0, 3, 0x20, 0x10, 9, 0, 0, 0, 0, 1])),
        "core_header.bmp": bmp(struct.pack("<IHHHH", 12, 3, 1, 1, 1) + bytes((0, 0, 255, 0, 255, 0)),
                               rows(b"\x40", 1)),
    }
    v5 = bytearray(info_header(2, 2, 32, 3, 0, 124))
    struct.pack_into("<IIII", v5, 40, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    seeds["32bit_v5_alpha.bmp"] = bmp(bytes(v5), struct.pack("<IIII", 0x80FF0000, 0, 0x40102030, 0xFFFFFFFF))
    return seeds


def icon_dib(width, height, bits, table, pixel_rows, mask_rows):
    """A bitmap entry: header with the doubled height, table, colour rows, AND mask rows."""
    return (info_header(width, 2 * height, bits, 0, len(table) // 4) + table +
            b"".join(rows(r, 1) for r in pixel_rows) + b"".join(rows(r, 1) for r in mask_rows))


def png(width, height):
    raw = b"".join(b"\x00" + b"".join(bytes((x * 60, y * 60, 128, 255 - x * 40)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def ico(entries):
    """entries: (width, height, bits, data) tuples."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for width, height, bits, data in entries:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(e[3] for e in entries)


def ico_seeds():
    table = palette((255, 0, 0), (0, 0, 255))
    one_bit = icon_dib(8, 8, 1, table, [b"\x0f"] * 8, [b"\xf0"] * 4 + [b"\x00"] * 4)
    rgb24 = icon_dib(4, 4, 24, b"", [bytes(range(12))] * 4, [b"\x90"] * 4)
    argb32 = icon_dib(2, 2, 32, b"", [struct.pack("<II", 0x80FF0000, 0)] * 2, [b"\xc0"] * 2)
    eight = icon_dib(4, 4, 8, palette((1, 2, 3), (4, 5, 6), (7, 8, 9)), [b"\x00\x01\x02\x03"] * 4, [b"\x00"] * 4)
    return {
        "one_1bit.ico": ico([(8, 8, 1, one_bit)]),
        "same_size_choice.ico": ico([(4, 4, 8, eight), (2, 2, 32, argb32), (4, 4, 24, rgb24)]),
        "32bit_alpha.ico": ico([(2, 2, 32, argb32)]),
        "png_entry.ico": ico([(4, 4, 0, png(4, 4)), (4, 4, 24, rgb24)]),
        "bits_from_header.ico": ico([(4, 4, 0, rgb24), (4, 4, 0, eight)]),
    }


def write(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write(os.path.join(CORPUS, "fuzz_bmp"), bmp_seeds())
    write(os.path.join(CORPUS, "fuzz_ico"), ico_seeds())
