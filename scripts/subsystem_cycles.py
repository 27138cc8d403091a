#!/usr/bin/env python3
"""Lists the include cycles between the subsystem folders of src/ (app, menu, imaging, ...).

A folder's Qt shell (src/<folder>/qt/) counts as part of the folder. Prints each include that
closes a cycle and exits 1 when there is one, 0 otherwise: python3 scripts/subsystem_cycles.py
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)


def folder_edges(src):
    edges = {}
    for path in src.rglob("*"):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if target != folder and (src / target).is_dir():
                edges.setdefault((folder, target), []).append(str(path.relative_to(src)))
    return edges


def reaches(edges, start, goal):
    seen, todo = set(), [start]
    while todo:
        folder = todo.pop()
        if folder == goal:
            return True
        if folder in seen:
            continue
        seen.add(folder)
        todo.extend(b for (a, b) in edges if a == folder)
    return False


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    edges = folder_edges(src)
    cycles = [(a, b) for (a, b) in sorted(edges) if reaches(edges, b, a)]
    for a, b in cycles:
        print(f"{a} -> {b} closes a cycle: {', '.join(sorted(set(edges[(a, b)])))}")
    return 1 if cycles else 0


if __name__ == "__main__":
    sys.exit(main())
