#!/usr/bin/env python3
"""Runs a program to its end and prints the milliseconds from its start, as the first-paint
probe measures viewers (what the program prints is dropped, so that only the time is printed):

  process_ms.py PROGRAM ARGS...
"""
import subprocess
import sys
import time


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    start = time.perf_counter()
    subprocess.run(argv[1:], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print("%.1f" % ((time.perf_counter() - start) * 1000.0))


if __name__ == "__main__":
    main(sys.argv)
