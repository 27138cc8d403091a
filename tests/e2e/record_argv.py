#!/usr/bin/env python3
"""A program to hand images to in the Open With tests.

Started with $RECORD_ARGV_FILE set, it appends one JSON line to that file with the arguments it
got and its working folder, and ends. Without it:

  record_argv.py print FILE N    prints call N (from 1) of FILE: "arg: " and each argument on a
                                 line of its own, then "cwd: " and the working folder
"""
import json
import os
import sys


def record(path):
    with open(path, "a", encoding="utf-8") as out:
        out.write(json.dumps({"args": sys.argv[1:], "cwd": os.getcwd()}) + "\n")


def print_call(path, number):
    with open(path, encoding="utf-8") as calls:
        call = json.loads(calls.read().splitlines()[number - 1])
    for arg in call["args"]:
        print("arg: " + arg)
    print("cwd: " + call["cwd"])


def main():
    if "RECORD_ARGV_FILE" in os.environ:
        record(os.environ["RECORD_ARGV_FILE"])
    elif len(sys.argv) == 4 and sys.argv[1] == "print":
        print_call(sys.argv[2], int(sys.argv[3]))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
