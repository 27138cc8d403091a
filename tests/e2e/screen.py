#!/usr/bin/env python3
"""Helpers for the end-to-end tests: fixture images, reading XWD screenshots, closing a window.

  screen.py png PATH W H R G B [A]        a PNG of one colour
  screen.py photo PATH W H                a photo-like PPM (soft gradients and noise)
  screen.py quadrants PATH W H            a PPM in four colours: red, green above blue, yellow
  screen.py checker PATH W H              a PNG checkerboard of 1-pixel squares, red at (0, 0)
                                          and blue beside it
  screen.py checker-faults SHOT X Y W H   how many pixels of the W x H area at (X, Y) differ
                                          from that checkerboard (red at (X, Y))
  screen.py png-size PNG                  "w h" of a PNG file
  screen.py wm-icon XPROP_TEXT PNG        the sizes of the icons in `xprop -notype 32c
                                          _NET_WM_ICON` output ("16 32 ..."), then the mean
                                          difference of the icon of the PNG's size from the
                                          PNG (999 when there is none)
  screen.py exif JPEG ORIENTATION         puts an EXIF block with that orientation after the
                                          JPEG's first segment (JFIF)
  screen.py corners IMAGE                 "w h" and "r g b" of the middle of each quadrant
                                          (top left, top right, bottom left, bottom right) of
                                          a PPM or PNG file
  screen.py box SHOT R G B TOL            bounding box "x y w h count" of one colour
  screen.py pixel SHOT X Y                "r g b" of one pixel
  screen.py match SHOT REF.ppm X Y0 Y1    best mean difference of REF placed at (X, y), y in Y0..Y1:
                                          prints "y difference"
  screen.py shrunk-centre SHOT FULL.ppm F X0 X1 Y0 Y1
                                          the least mean difference of the 16 x 16 patch at the
                                          centre of FULL shrunk by the whole factor F (each pixel
                                          the mean of F x F) from the screenshot's patch centred
                                          at some (x, y), X0 <= x <= X1, Y0 <= y <= Y1
  screen.py png16 PPM PNG                 the PPM as a 16-bit RGB PNG (each value times 257)
  screen.py tiff PPM TIFF [16]            the PPM as an uncompressed RGB TIFF of 8 (or 16) bits
  screen.py tiff-ppm TIFF PPM             an uncompressed RGB TIFF of 8 or 16 bits as an 8-bit PPM
  screen.py close WINDOW                  asks a window to close, as a window manager would
  screen.py data-uri-upper FILE           FILE as a data URI in capitals, its payload in lines of
                                          76 characters (what a hand-typed URI may look like)
  screen.py data-uri-kind TEXT_FILE       "png" or "jpeg": the type of a quoted data URI, checked
                                          against the bytes it holds (fails otherwise)
  screen.py write-slowly FILE SOURCE      writes SOURCE over FILE in place, in two halves a
                                          third of a second apart (a slow writer)
"""
import base64
import ctypes
import random
import struct
import sys
import time
import zlib


def write_rgba_png(path, w, h, raw):
    """raw: the rows of RGBA pixels, each after its filter byte."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_png(path, w, h, rgba):
    row = b"\x00" + bytes(rgba) * w
    write_rgba_png(path, w, h, row * h)


CHECKER = [(220, 30, 30), (30, 30, 220)]


def write_checker_png(path, w, h):
    raw = bytearray()
    for y in range(h):
        raw += b"\x00"
        for x in range(w):
            raw += bytes(CHECKER[(x + y) % 2]) + b"\xff"
    write_rgba_png(path, w, h, bytes(raw))


def checker_faults(shot, x0, y0, w, h):
    faults = 0
    for j in range(h):
        for i in range(w):
            want = CHECKER[(i + j) % 2]
            got = shot.rgb(x0 + i, y0 + j)
            if any(abs(a - b) > 2 for a, b in zip(want, got)):
                faults += 1
    return faults


def png_size(path):
    data = open(path, "rb").read(24)
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG: " + path)
    return struct.unpack(">II", data[16:24])


def wm_icon(xprop_path, png_path):
    """The icons of _NET_WM_ICON (width, height, then ARGB words, for each size)."""
    text = open(xprop_path).read()
    words = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()] if "=" in text else []
    icons, pos = {}, 0
    while pos + 2 <= len(words):
        w, h = words[pos], words[pos + 1]
        icons[w] = (h, words[pos + 2:pos + 2 + w * h])
        pos += 2 + w * h
    w, h, rgb = read_png(png_path)
    difference = 999.0
    if w in icons and icons[w][0] == h and len(icons[w][1]) == w * h:
        total = 0
        for k, argb in enumerate(icons[w][1]):
            total += (abs(((argb >> 16) & 255) - rgb[3 * k]) + abs(((argb >> 8) & 255) - rgb[3 * k + 1]) +
                      abs((argb & 255) - rgb[3 * k + 2]))
        difference = total / (w * h * 3)
    return " ".join(str(size) for size in sorted(icons)) + "\n%.3f" % difference


def write_photo_ppm(path, w, h):
    rng = random.Random(7)
    out = bytearray()
    for y in range(h):
        for x in range(w):
            r = (x * 255) // max(w - 1, 1)
            g = (y * 255) // max(h - 1, 1)
            b = ((x + y) * 127) // max(w + h - 2, 1) + 64
            n = rng.randint(-6, 6)
            out += bytes(max(0, min(255, v + n)) for v in (r, g, b))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(out))


QUADRANTS = [(220, 30, 30), (30, 200, 30), (30, 30, 220), (230, 220, 40)]


def write_quadrants_ppm(path, w, h):
    out = bytearray()
    for y in range(h):
        for x in range(w):
            out += bytes(QUADRANTS[(2 if y >= h // 2 else 0) + (1 if x >= w // 2 else 0)])
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(out))


def add_exif(path, orientation):
    data = open(path, "rb").read()
    if data[:2] != b"\xff\xd8" or data[2] != 0xFF:
        raise SystemExit("not a JPEG: " + path)
    first_end = 4 + struct.unpack(">H", data[4:6])[0]
    tiff = (b"MM" + struct.pack(">HI", 42, 8) + struct.pack(">H", 1) +
            struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack(">I", 0))
    body = b"Exif\0\0" + tiff
    segment = b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body
    with open(path, "wb") as f:
        f.write(data[:first_end] + segment + data[first_end:])


def read_png(path):
    """8-bit, non-interlaced grey, RGB or RGBA PNG files: width, height and RGB bytes."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG: " + path)
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or interlace or channels is None:
        raise SystemExit("unsupported PNG layout")
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    rgb = bytearray()
    for line in rows:
        for x in range(w):
            px = line[x * channels:(x + 1) * channels]
            rgb += bytes(px[:3]) if channels >= 3 else bytes(px) * 3
    return w, h, bytes(rgb)


def corners(path):
    with open(path, "rb") as f:
        magic = f.read(2)
    w, h, rgb = read_ppm(path) if magic == b"P6" else read_png(path)
    lines = ["%d %d" % (w, h)]
    for y in (h // 4, 3 * h // 4):
        for x in (w // 4, 3 * w // 4):
            k = (y * w + x) * 3
            lines.append("%d %d %d" % tuple(rgb[k:k + 3]))
    return "\n".join(lines)


def read_ppm(path):
    data = open(path, "rb").read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + w * h * 3]
    return w, h, pixels


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def write_png16(ppm, path):
    w, h, pixels = read_ppm(ppm)
    wide = b"".join(struct.pack(">H", v * 257) for v in pixels)
    raw = b"".join(b"\x00" + wide[y * w * 6:(y + 1) * w * 6] for y in range(h))
    header = struct.pack(">IIBBBBB", w, h, 16, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
                png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


def write_tiff(ppm, path, bits):
    """One strip, little-endian, chunky RGB."""
    w, h, pixels = read_ppm(ppm)
    data = pixels if bits == 8 else b"".join(struct.pack("<H", v * 257) for v in pixels)
    entries = [(256, 4, 1, w), (257, 4, 1, h), (258, 3, 3, None), (259, 3, 1, 1), (262, 3, 1, 2),
               (273, 4, 1, None), (277, 3, 1, 3), (278, 4, 1, h), (279, 4, 1, len(data)),
               (284, 3, 1, 1)]
    ifd_size = 2 + 12 * len(entries) + 4
    bits_at = 8 + ifd_size
    data_at = bits_at + 6
    out = b"II*\x00" + struct.pack("<I", 8) + struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 258:
            value = bits_at
        elif tag == 273:
            value = data_at
        field = struct.pack("<HI", value, 0)[:4] if kind == 3 else struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, count) + field
    out += struct.pack("<I", 0) + struct.pack("<HHH", bits, bits, bits) + data
    with open(path, "wb") as f:
        f.write(out)


def tiff_to_ppm(path, ppm):
    """Uncompressed chunky RGB, 8 or 16 bits, in strips; either byte order."""
    data = open(path, "rb").read()
    order = "<" if data[:2] == b"II" else ">"

    def values(kind, count, field):
        size = {3: 2, 4: 4}[kind]
        at = struct.unpack(order + "I", field)[0] if size * count > 4 else None
        raw = data[at:at + size * count] if at is not None else field[:size * count]
        return list(struct.unpack(order + ("H" if size == 2 else "I") * count, raw))

    ifd = struct.unpack(order + "I", data[4:8])[0]
    tags = {}
    for i in range(struct.unpack(order + "H", data[ifd:ifd + 2])[0]):
        tag, kind, count = struct.unpack(order + "HHI", data[ifd + 2 + 12 * i:ifd + 10 + 12 * i])
        if kind in (3, 4):
            tags[tag] = values(kind, count, data[ifd + 10 + 12 * i:ifd + 14 + 12 * i])
    w, h, bits = tags[256][0], tags[257][0], tags[258][0]
    if tags.get(259, [1])[0] != 1 or tags.get(277, [3])[0] != 3:
        raise SystemExit("only uncompressed RGB TIFF files are read")
    pixels = b"".join(data[o:o + n] for o, n in zip(tags[273], tags[279]))
    if bits == 16:
        pixels = bytes((v + 128) // 257 for v in struct.unpack(order + "%dH" % (w * h * 3), pixels[:w * h * 6]))
    with open(ppm, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + pixels[:w * h * 3])


class Shot:
    """An XWD screenshot of a TrueColor screen (as Xvfb makes them)."""

    def __init__(self, path):
        data = open(path, "rb").read()
        fields = struct.unpack(">25I", data[:100])
        header_size = fields[0]
        self.width, self.height = fields[4], fields[5]
        byte_order = fields[7]
        bits = fields[11]
        self.stride = fields[12]
        masks = fields[14:17]
        colours = fields[19]
        if bits not in (24, 32):
            raise SystemExit("unsupported XWD: %d bits per pixel" % bits)
        self.bytes = bits // 8
        self.little = byte_order == 0
        self.pixels = data[header_size + colours * 12:]
        self.shifts = [(m, (m & -m).bit_length() - 1) for m in masks]
        # Where each of red, green and blue sits within a pixel's bytes.
        self.offsets = [s // 8 if self.little else self.bytes - 1 - s // 8 for _, s in self.shifts]

    def rgb(self, x, y):
        at = y * self.stride + x * self.bytes
        v = int.from_bytes(self.pixels[at:at + self.bytes], "little" if self.little else "big")
        return tuple((v & m) >> s for m, s in self.shifts)


def box(shot, colour, tol):
    # Channel by channel with byte translation tables: fast enough in plain Python.
    tables = []
    for c in colour:
        tables.append(bytes(1 if abs(v - c) <= tol else 0 for v in range(256)))
    x0 = y0 = 1 << 30
    x1 = y1 = -1
    count = 0
    width = shot.width
    for y in range(shot.height):
        row = shot.pixels[y * shot.stride:y * shot.stride + width * shot.bytes]
        hits = None
        for offset, table in zip(shot.offsets, tables):
            plane = int.from_bytes(row[offset::shot.bytes].translate(table), "big")
            hits = plane if hits is None else hits & plane
        if not hits:
            continue
        line = hits.to_bytes(width, "big")
        count += line.count(1)
        x0 = min(x0, line.find(1))
        x1 = max(x1, line.rfind(1))
        y0 = min(y0, y)
        y1 = y
    if count == 0:
        return "0 0 0 0 0"
    return "%d %d %d %d %d" % (x0, y0, x1 - x0 + 1, y1 - y0 + 1, count)


def difference(shot, ref, w, h, x, y):
    total = 0
    for j in range(h):
        for i in range(w):
            p = shot.rgb(x + i, y + j)
            k = (j * w + i) * 3
            total += abs(p[0] - ref[k]) + abs(p[1] - ref[k + 1]) + abs(p[2] - ref[k + 2])
    return total / (w * h * 3)


def match(shot, ref_path, x, y0, y1):
    w, h, ref = read_ppm(ref_path)
    # The image's top edge: the first pixel of its middle column that is not background.
    background = shot.rgb(x - 3, y0)
    top = next((y for y in range(y0, y1 + 1) if shot.rgb(x + w // 2, y) != background), None)
    candidates = [top] if top is not None else range(y0, y1 + 1)
    best = None
    for y in candidates:
        if y < 0 or y + h > shot.height or x < 0 or x + w > shot.width:
            continue
        diff = difference(shot, ref, w, h, x, y)
        if best is None or diff < best[1]:
            best = (y, diff)
    return "%d %.3f" % best if best else "-1 999"


def shrunk_centre(shot, full_path, factor, xs, ys, size=16):
    w, h, full = read_ppm(full_path)
    left = (w // factor) // 2 - size // 2
    top = (h // factor) // 2 - size // 2
    area = factor * factor
    patch = bytearray()
    for j in range(size):
        rows = [((top + j) * factor + dy) * w for dy in range(factor)]
        for i in range(size):
            column = (left + i) * factor
            for c in range(3):
                total = sum(full[(row + column + dx) * 3 + c] for row in rows for dx in range(factor))
                patch.append((total + area // 2) // area)
    best = min(difference(shot, patch, size, size, x - size // 2, y - size // 2)
               for x in xs for y in ys)
    return "%.3f" % best


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def close_window(window):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("no display")
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def data_uri_kind(path):
    text = open(path).read()
    if not (text.startswith("\"data:image/") and text.endswith("\"")):
        raise SystemExit("not a quoted data URI")
    head, payload = text[1:-1].split(";base64,")
    data = base64.b64decode(payload)
    magic = "png" if data[:4] == b"\x89PNG" else "jpeg" if data[:2] == b"\xff\xd8" else "?"
    if head != "data:image/" + magic:
        raise SystemExit(head + " holds " + magic)
    return magic


def data_uri_upper(path):
    payload = base64.encodebytes(open(path, "rb").read()).decode()
    return "DATA:IMAGE/PNG;BASE64," + payload


def write_slowly(path, source):
    data = open(source, "rb").read()
    with open(path, "r+b") as out:
        out.truncate(0)
        out.write(data[: len(data) // 2])
        out.flush()
        time.sleep(0.35)
        out.write(data[len(data) // 2:])


def main(argv):
    command = argv[1]
    if command == "png":
        rgba = [int(v) for v in argv[5:9]] + ([255] if len(argv) < 9 else [])
        write_png(argv[2], int(argv[3]), int(argv[4]), rgba[:4])
    elif command == "photo":
        write_photo_ppm(argv[2], int(argv[3]), int(argv[4]))
    elif command == "quadrants":
        write_quadrants_ppm(argv[2], int(argv[3]), int(argv[4]))
    elif command == "checker":
        write_checker_png(argv[2], int(argv[3]), int(argv[4]))
    elif command == "checker-faults":
        print(checker_faults(Shot(argv[2]), *[int(v) for v in argv[3:7]]))
    elif command == "png-size":
        print("%d %d" % png_size(argv[2]))
    elif command == "wm-icon":
        print(wm_icon(argv[2], argv[3]))
    elif command == "exif":
        add_exif(argv[2], int(argv[3]))
    elif command == "corners":
        print(corners(argv[2]))
    elif command == "box":
        print(box(Shot(argv[2]), [int(v) for v in argv[3:6]], int(argv[6])))
    elif command == "pixel":
        print("%d %d %d" % Shot(argv[2]).rgb(int(argv[3]), int(argv[4])))
    elif command == "match":
        print(match(Shot(argv[2]), argv[3], int(argv[4]), int(argv[5]), int(argv[6])))
    elif command == "shrunk-centre":
        x0, x1, y0, y1 = (int(v) for v in argv[5:9])
        print(shrunk_centre(Shot(argv[2]), argv[3], int(argv[4]), range(x0, x1 + 1),
                            range(y0, y1 + 1)))
    elif command == "png16":
        write_png16(argv[2], argv[3])
    elif command == "tiff":
        write_tiff(argv[2], argv[3], int(argv[4]) if len(argv) > 4 else 8)
    elif command == "tiff-ppm":
        tiff_to_ppm(argv[2], argv[3])
    elif command == "close":
        close_window(int(argv[2]))
    elif command == "data-uri-kind":
        print(data_uri_kind(argv[2]))
    elif command == "data-uri-upper":
        sys.stdout.write(data_uri_upper(argv[2]))
    elif command == "write-slowly":
        write_slowly(argv[2], argv[3])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
