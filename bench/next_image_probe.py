#!/usr/bin/env python3
"""Whole-process timing of the step to the next image: starts a viewer on an image, waits for
its first paint (as first_paint_probe.py sees it), waits IDLE_S seconds, then presses KEY (an
X key name, sent with the XTest extension to the viewer's window) and polls the screen until
the line through the centre of the window changes. Repeats the step STEPS times (IDLE_S
before each), then reads the viewer's peak resident memory. Prints

  <ms from the first key press to the changed picture> <peak RSS in KiB>

with -1 for a time-out. The pictures stepped through must differ along the centre line.

  next_image_probe.py TIMEOUT_S IDLE_S STEPS KEY PROGRAM ARGS...
"""
import ctypes
import subprocess
import sys
import time

from first_paint_probe import (XImageHead, centre_colours, largest_window_centre, open_empty_screen,
                               resident_kb)

ZPIXMAP = 2
ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


def open_xtest(x11):
    xtst = ctypes.CDLL("libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
    return xtst


def centre_line(x11, display, root, cx, cy):
    image = x11.XGetImage(display, root, cx - 16, cy, 33, 1, ALL_PLANES, ZPIXMAP)
    if not image:
        return None
    line = tuple(x11.XGetPixel(image, i, 0) for i in range(33))
    XImageHead.from_address(image).f.destroy_image(image)
    return line


def press(x11, xtst, display, keycode):
    xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
    xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
    x11.XFlush(display)


def main(argv):
    timeout, idle, steps, key = float(argv[1]), float(argv[2]), int(argv[3]), argv[4]
    command = argv[5:]
    x11, display, root = open_empty_screen()
    xtst = open_xtest(x11)
    keycode = x11.XKeysymToKeycode(display, x11.XStringToKeysym(key.encode()))
    start = time.perf_counter()
    viewer = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first_step_ms = -1.0
    rss = -1
    try:
        centre = None
        while time.perf_counter() - start < timeout:
            centre = largest_window_centre(x11, display, root)
            if centre is not None and centre_colours(x11, display, root, *centre) >= 8:
                break
            centre = None
            time.sleep(0.003)
        if centre is not None:
            # Without a window manager the keyboard follows the pointer: put it on the picture.
            x11.XWarpPointer(display, 0, root, 0, 0, 0, 0, centre[0], centre[1])
            x11.XFlush(display)
            for step in range(steps):
                time.sleep(idle)
                before = centre_line(x11, display, root, *centre)
                pressed = time.perf_counter()
                press(x11, xtst, display, keycode)
                changed = False
                while time.perf_counter() - pressed < timeout:
                    line = centre_line(x11, display, root, *centre)
                    if line is not None and line != before and len(set(line)) >= 8:
                        changed = True
                        break
                    time.sleep(0.002)
                if not changed:
                    break
                if step == 0:
                    first_step_ms = (time.perf_counter() - pressed) * 1000.0
            rss = resident_kb(viewer.pid)[0]
    finally:
        viewer.kill()
        viewer.wait()
    time.sleep(0.3)
    print("%.1f %d" % (first_step_ms, rss))


if __name__ == "__main__":
    main(sys.argv)
