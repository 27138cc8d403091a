#!/usr/bin/env python3
"""Lists the include cycles between the subsystem folders of src/ (app, menu, imaging, ...), and
inside each subsystem folder between its files and its sub-folders.

A folder's Qt shell (src/<folder>/qt/) counts as part of the folder. Inside a folder, a file
and its header are one module and each sub-folder (qt/, decoders/, ...) is one part: a
sub-folder holds the lower layer that the folder's own files build on, or the shell above
them, so an include that runs back (a decoder using the loader that tries the decoders) closes
a cycle as well. Prints each include that closes a cycle and exits 1 when there is one, 0
otherwise: python3 scripts/subsystem_cycles.py [src]
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9/]+)\.h"', re.MULTILINE)


def sources(src):
    for path in sorted(src.rglob("*")):
        if path.suffix in (".h", ".cpp") and path.is_file():
            yield path, INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def folder_edges(src):
    edges = {}
    for path, includes in sources(src):
        folder = path.relative_to(src).parts[0]
        for include in includes:
            target = include.split("/")[0]
            if target != folder and (src / target).is_dir():
                edges.setdefault((folder, target), []).append(str(path.relative_to(src)))
    return edges


def part_of(parts):
    """The part of a subsystem folder a file belongs to: its sub-folder, else its module."""
    if len(parts) < 2:
        return None
    if len(parts) > 2:
        return f"{parts[0]}/{parts[1]}/"
    return f"{parts[0]}/{parts[1].rsplit('.', 1)[0]}"


def part_edges(src):
    edges = {}
    for path, includes in sources(src):
        source = part_of(path.relative_to(src).parts)
        for include in includes:
            target = part_of(tuple(f"{include}.h".split("/")))
            if source is None or target is None or source == target:
                continue
            if source.split("/")[0] == target.split("/")[0]:
                edges.setdefault((source, target), []).append(str(path.relative_to(src)))
    return edges


def reaches(edges, start, goal):
    seen, todo = set(), [start]
    while todo:
        node = todo.pop()
        if node == goal:
            return True
        if node in seen:
            continue
        seen.add(node)
        todo.extend(b for (a, b) in edges if a == node)
    return False


# Cycles left for later, each with what keeps it. A listed cycle that is gone fails the check as
# well, so that this list only shrinks.
KNOWN = {
    ("imaging/image", "imaging/resample"):
        "an animation scaled to a new size resamples each frame (Image::SelectFrame), and the "
        "resampler resizes whole images (ResizeImage, ResizedCopy)",
}


def cycles(edges):
    return [(a, b) for (a, b) in sorted(edges) if reaches(edges, b, a)]


def is_known(a, b):
    return (a, b) in KNOWN or (b, a) in KNOWN


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    found = 0
    seen_known = set()
    for edges in (folder_edges(src), part_edges(src)):
        for a, b in cycles(edges):
            if is_known(a, b):
                seen_known.add((a, b) if (a, b) in KNOWN else (b, a))
                continue
            print(f"{a} -> {b} closes a cycle: {', '.join(sorted(set(edges[(a, b)])))}")
            found += 1
    for a, b in sorted(set(KNOWN) - seen_known):
        print(f"{a} <-> {b} is listed as a known cycle but is gone: remove it from KNOWN")
        found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
