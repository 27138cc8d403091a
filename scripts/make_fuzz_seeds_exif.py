#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_exif: the segments of small JPEG files up to their image data,
with EXIF blocks in both byte orders, after a JFIF segment, in a second IFD, and cut short."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "fuzz", "corpus", "fuzz_exif")

ORIENTATION = 0x0112


def tiff(order, first, second=()):
    """order "<" (II) or ">" (MM); IFDs of (tag, value) short entries, the second one linked."""
    def ifd(entries, next_offset):
        out = struct.pack(order + "H", len(entries))
        for tag, value in entries:
            out += struct.pack(order + "HHIHH", tag, 3, 1, value, 0)
        return out + struct.pack(order + "I", next_offset)
    next_offset = 8 + 2 + 12 * len(first) + 4 if second else 0
    out = (b"MM" if order == ">" else b"II") + struct.pack(order + "HI", 42, 8) + ifd(first, next_offset)
    return out + (ifd(second, 0) if second else b"")


def segment(marker, payload):
    return bytes((0xFF, marker)) + struct.pack(">H", len(payload) + 2) + payload


def exif(block):
    return segment(0xE1, b"Exif\x00\x00" + block)


JFIF = segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
SCAN = segment(0xDA, bytes((1, 1, 0, 0, 63, 0))) + b"\x12\x34\xff\xd9"


def jpeg(*segments):
    return b"\xff\xd8" + b"".join(segments) + SCAN


def seeds():
    mm6 = jpeg(exif(tiff(">", [(0x010F, 7), (ORIENTATION, 6)])))
    return {
        "mm_6.jpg": mm6,
        "ii_8.jpg": jpeg(exif(tiff("<", [(ORIENTATION, 8)]))),
        "jfif_then_exif.jpg": jpeg(JFIF, segment(0xE1, b"http://ns.adobe.com/xap/1.0/\x00"),
                                   exif(tiff("<", [(0x0100, 4), (ORIENTATION, 3)]))),
        "second_ifd.jpg": jpeg(exif(tiff(">", [(0x0100, 4)], [(ORIENTATION, 6)]))),
        "mirrored.jpg": jpeg(b"\xff\xff", exif(tiff("<", [(ORIENTATION, 5)]))),
        "cut.jpg": mm6[:30],
        "regression_exif_header_only.jpg": jpeg(segment(0xE1, b"Exif\x00\x00")),
    }


if __name__ == "__main__":
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(CORPUS, name), "wb") as f:
            f.write(data)
