#!/usr/bin/env python3
"""Watches one pixel of the X screen until it shows one of some colours.

  wait_for_pixel.py X Y TIMEOUT_S "R G B" ["R G B" ...]

Prints "watching" once it looks at the screen, then, when a colour shows, that colour and the
wall-clock time it was first seen, as "R G B MS" (milliseconds since the epoch, as
`date +%s%3N` gives them), and exits 0; exits 1 when none showed within TIMEOUT_S.
"""
import sys
import time

from time_to_colour import open_x, pixel


def main(argv):
    x, y, timeout = int(argv[1]), int(argv[2]), float(argv[3])
    wanted = {tuple(int(v) for v in colour.split()) for colour in argv[4:]}
    x11, display = open_x()
    root = x11.XDefaultRootWindow(display)
    print("watching", flush=True)
    start = time.monotonic()
    while time.monotonic() - start < timeout:
        seen = pixel(x11, display, root, x, y)
        if seen in wanted:
            print(*seen, round(time.time() * 1000), flush=True)
            return 0
        time.sleep(0.002)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
