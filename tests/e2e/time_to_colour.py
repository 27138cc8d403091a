#!/usr/bin/env python3
"""Starts a command and watches one pixel of the X screen until it shows a colour.

  time_to_colour.py X Y R G B TIMEOUT_S COMMAND [ARGS...]

Prints "MS EXIT": the milliseconds from starting the command to the first look that shows the
colour (-1 when it did not within TIMEOUT_S), and the command's exit code once it has ended
(waited for up to TIMEOUT_S more; "running" when it had not).
"""
import ctypes
import subprocess
import sys
import time

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFFFFFFFFFF)


class XImageStart(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p)]


def open_x():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("no display")
    return x11, display


def pixel(x11, display, root, x, y):
    image = x11.XGetImage(display, root, x, y, 1, 1, ALL_PLANES, ZPIXMAP)
    if not image:
        return None
    value = x11.XGetPixel(image, 0, 0)
    # What XDestroyImage does for an image from XGetImage.
    x11.XFree(XImageStart.from_address(image).data)
    x11.XFree(image)
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)


def main(argv):
    x, y, r, g, b = (int(v) for v in argv[1:6])
    timeout = float(argv[6])
    x11, display = open_x()
    root = x11.XDefaultRootWindow(display)
    start = time.monotonic()
    process = subprocess.Popen(argv[7:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown_ms = -1
    while time.monotonic() - start < timeout:
        if pixel(x11, display, root, x, y) == (r, g, b):
            shown_ms = round((time.monotonic() - start) * 1000)
            break
        time.sleep(0.002)
    try:
        code = str(process.wait(timeout=timeout))
    except subprocess.TimeoutExpired:
        code = "running"
    print(shown_ms, code)


if __name__ == "__main__":
    main(sys.argv)
