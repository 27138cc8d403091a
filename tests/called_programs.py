#!/usr/bin/env python3
"""Keeps scripts/test-programs.txt complete and true.

  called_programs.py check ROOT    fails when a script of the project calls a program that the
                                   list does not name, when a listed package is neither in
                                   scripts/packages.txt nor scripts/test-packages.txt (nor
                                   Essential in Debian), or when a listed package does not
                                   provide its program
  called_programs.py calls FILE... prints "program file:line" for each program called
  called_programs.py self-test     checks the reading of scripts on small made-up ones

Shell scripts are read through shfmt's syntax tree (commands inside $(...), pipelines,
functions, trap strings and wrappers such as env, exec, command and timeout included); a
"python3 -" here-document and Python files are read with Python's own parser for the programs
that subprocess and os.system run; CMake files for the words after COMMAND. A program named
only through a variable is not seen: list such programs by hand.
"""
import ast
import glob
import json
import os
import re
import shlex
import subprocess
import sys

# Files whose calls are checked. scripts/install-deps.sh is left out: it is what installs the
# packages (apt-get, and sudo when not root) and runs before any check can.
SCANNED = ["test", "run", "scripts/*.sh", "scripts/*.py", "tests/**/*.sh", "tests/**/*.py",
           "bench/*.sh", "bench/*.py", "fuzz/*.sh", "fuzz/*.py", "CMakeLists.txt", "*/CMakeLists.txt",
           "tests/**/CMakeLists.txt"]
UNSCANNED = {"scripts/install-deps.sh"}

# Commands that run the command named by their later words, and how many words of their own
# (after options) come before it.
WRAPPERS = {"exec": 0, "command": 0, "env": 0, "nice": 0, "nohup": 0, "sudo": 0, "timeout": 1,
            "xargs": 0, "setsid": 0}
# Options of those that take a value in the next word.
OPTIONS_WITH_VALUE = {"env": {"-u", "--unset", "-C", "--chdir"},
                      "timeout": {"-s", "--signal", "-k", "--kill-after"},
                      "nice": {"-n"}, "sudo": {"-u", "-g"},
                      "xargs": {"-n", "-L", "-P", "-I", "-d", "-s"}}
SUBPROCESS_CALLS = {"run", "Popen", "call", "check_call", "check_output"}
OS_SHELL_CALLS = {"system", "popen"}
OS_EXEC_CALLS = {"execvp", "execlp", "execvpe", "execlpe", "spawnvp", "spawnlp"}


def shell_builtins():
    out = subprocess.run(["bash", "-c", "compgen -b; compgen -k"], capture_output=True, text=True,
                         check=True).stdout
    return set(out.split())


def shfmt_tree(text):
    result = subprocess.run(["shfmt", "-ln", "bash", "--tojson"], input=text, capture_output=True,
                            text=True)
    if result.returncode != 0:
        raise ValueError(result.stderr.strip())
    return json.loads(result.stdout)


def literal(word):
    """The text of a word made only of literal and quoted parts, else None."""
    text = ""
    for part in word.get("Parts", []):
        kind = part.get("Type")
        if kind in ("Lit", "SglQuoted"):
            text += part.get("Value", "")
        elif kind == "DblQuoted":
            inner = literal(part)
            if inner is None:
                return None
            text += inner
        else:
            return None
    return text


def is_array_expansion(word):
    """True for "${name[@]}": a command prefix kept in an array (e.g. sudo or nothing)."""
    parts = word.get("Parts", [])
    if len(parts) == 1 and parts[0].get("Type") == "DblQuoted":
        parts = parts[0].get("Parts", [])
    if len(parts) != 1 or parts[0].get("Type") != "ParamExp":
        return False
    index = parts[0].get("Index")
    return bool(index) and literal(index) in ("@", "*")


def line_of(node):
    return node.get("Pos", {}).get("Line", 0)


class ShellScan:
    def __init__(self, path, offset=0):
        self.path = path
        self.offset = offset  # line of an embedded script within its file
        self.calls = []       # (program, line)
        self.functions = set()

    def scan_text(self, text):
        self.walk(shfmt_tree(text))
        return self

    def add(self, program, line):
        self.calls.append((program, self.offset + line))

    def command_of(self, words):
        """The program that a list of argument words runs, following wrappers, and its index."""
        i = 0
        while i < len(words):
            name = literal(words[i])
            if name is None:
                if is_array_expansion(words[i]):
                    i += 1  # "${prefix[@]}" program ...: the array holds a wrapper or nothing
                    continue
                return None, i  # a program named by a variable
            if name not in WRAPPERS:
                return name, i
            self.add(name, line_of(words[i]))
            i += 1
            takes_value = OPTIONS_WITH_VALUE.get(name, set())
            while i < len(words):
                word = literal(words[i])
                if word is None:
                    break
                if name == "env" and re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*=.*", word):
                    i += 1
                elif name == "command" and word in ("-v", "-V"):
                    i += 1  # "command -v X" looks X up: X is still needed
                elif word.startswith("-"):
                    i += 2 if word in takes_value else 1
                else:
                    break
            i += WRAPPERS[name]
        return None, i

    def walk(self, node):
        if isinstance(node, list):
            for item in node:
                self.walk(item)
            return
        if not isinstance(node, dict):
            return
        kind = node.get("Type")
        if kind == "FuncDecl":
            self.functions.add(node["Name"]["Value"])
        if "Cmd" in node and isinstance(node["Cmd"], dict) and node["Cmd"].get("Type") == "CallExpr":
            self.call(node["Cmd"], node.get("Redirs") or [])
        for key, value in node.items():
            if key not in ("Pos", "End"):
                self.walk(value)

    def call(self, expr, redirs):
        words = expr.get("Args") or []
        program, at = self.command_of(words)
        if program is None:
            return
        line = line_of(expr)
        self.add(program, line)
        rest = [literal(w) for w in words[at + 1:]]
        if program == "trap" and rest and rest[0]:
            self.embedded_shell(rest[0], line)
        if program in ("bash", "sh") and len(rest) >= 2 and rest[0] == "-c" and rest[1]:
            self.embedded_shell(rest[1], line)
        if program.startswith("python") and "-" in rest:
            for redir in redirs:
                if "Hdoc" in redir:
                    body = "".join(p.get("Value", "") for p in redir["Hdoc"].get("Parts", []))
                    for name, hdoc_line in python_calls(body):
                        self.calls.append((name, self.offset + line + hdoc_line))

    def embedded_shell(self, text, line):
        inner = ShellScan(self.path, self.offset + line - 1).scan_text(text)
        self.calls += inner.calls
        self.functions |= inner.functions


def first_word(command):
    try:
        words = shlex.split(command)
    except ValueError:
        return None
    return words[0] if words else None


def python_calls(source):
    """(program, line) for each literal program run by subprocess, os.system and os.exec*."""
    calls = []
    for node in ast.walk(ast.parse(source)):
        if not isinstance(node, ast.Call):
            continue
        func = node.func
        name = func.attr if isinstance(func, ast.Attribute) else getattr(func, "id", None)
        owner = getattr(func.value, "id", None) if isinstance(func, ast.Attribute) else None
        if not node.args:
            continue
        first = node.args[0]
        shell = any(k.arg == "shell" and isinstance(k.value, ast.Constant) and k.value.value
                    for k in node.keywords)
        program = None
        if name in SUBPROCESS_CALLS and owner in (None, "subprocess"):
            if isinstance(first, (ast.List, ast.Tuple)) and first.elts and \
                    isinstance(first.elts[0], ast.Constant) and isinstance(first.elts[0].value, str):
                program = first.elts[0].value
            elif isinstance(first, ast.Constant) and isinstance(first.value, str):
                program = first_word(first.value) if shell else first.value
        elif name in OS_SHELL_CALLS and owner == "os":
            if isinstance(first, ast.Constant) and isinstance(first.value, str):
                program = first_word(first.value)
        elif name in OS_EXEC_CALLS and owner == "os":
            if isinstance(first, ast.Constant) and isinstance(first.value, str):
                program = first.value
        if program:
            calls.append((program, node.lineno))
    return calls


def cmake_calls(text):
    calls = []
    for match in re.finditer(r"\bCOMMAND\s+([^\s)]+)", text):
        word = match.group(1)
        if not word.startswith("$"):
            calls.append((word, text.count("\n", 0, match.start()) + 1))
    return calls


def scan_file(path):
    """(calls, functions) of one file: calls as (program, line)."""
    text = open(path, encoding="utf-8").read()
    base = os.path.basename(path)
    if base == "CMakeLists.txt":
        return cmake_calls(text), set()
    if path.endswith(".py") or text.startswith("#!") and "python" in text.splitlines()[0]:
        return python_calls(text), set()
    scan = ShellScan(path).scan_text(text)
    return scan.calls, scan.functions


def scanned_files(root):
    files = set()
    for pattern in SCANNED:
        for path in glob.glob(os.path.join(root, pattern), recursive=True):
            if os.path.isfile(path) and os.path.relpath(path, root) not in UNSCANNED:
                files.add(path)
    return sorted(files)


def read_pairs(path):
    pairs = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if len(words) != 2:
            raise SystemExit("%s:%d: expected \"program package\", got %r" % (path, number, line.strip()))
        pairs[words[0]] = words[1]
    return pairs


def read_packages(*paths):
    packages = set()
    for path in paths:
        for line in open(path, encoding="utf-8"):
            line = line.split("#", 1)[0].strip()
            if line:
                packages.add(line)
    return packages


def dpkg_field(package, field):
    result = subprocess.run(["dpkg-query", "-W", "-f=${%s}" % field, package], capture_output=True,
                            text=True)
    return result.stdout if result.returncode == 0 else None


def package_programs(package):
    """The names of the programs a package installs into a bin folder, or None if it is not installed."""
    result = subprocess.run(["dpkg-query", "-L", package], capture_output=True, text=True)
    if result.returncode != 0:
        return None
    return {os.path.basename(p) for p in result.stdout.split("\n") if re.search(r"/s?bin/[^/]+$", p)}


def provides(package, program):
    """True when the package, or a package it depends on directly, installs the program, or the
    program on the PATH resolves (through alternatives) to a file of the package."""
    programs = package_programs(package)
    if programs is None:
        return None
    if program in programs:
        return True
    depends = "%s, %s" % (dpkg_field(package, "Depends") or "", dpkg_field(package, "Pre-Depends") or "")
    for dependency in re.findall(r"(?:^|[,|])\s*([a-z0-9][a-z0-9+.-]*)", depends):
        if program in (package_programs(dependency) or set()):
            return True
    found = subprocess.run(["bash", "-c", 'type -P "$1"', "-", program], capture_output=True,
                           text=True).stdout.strip()
    if found:
        target = os.path.realpath(found)
        for candidate in {target, re.sub(r"^/usr/", "/", target), "/usr" + target}:
            owner = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
            if owner.returncode == 0 and owner.stdout.split(":")[0] == package:
                return True
    return False


def check_problems(root, verify_packages=True):
    pairs = read_pairs(os.path.join(root, "scripts/test-programs.txt"))
    listed_packages = read_packages(os.path.join(root, "scripts/packages.txt"),
                                    os.path.join(root, "scripts/test-packages.txt"))
    problems = []

    for program, package in sorted(pairs.items()):
        if package not in listed_packages and dpkg_field(package, "Essential") != "yes":
            problems.append("scripts/test-programs.txt: the package %s (of %s) is neither in "
                            "packages.txt nor test-packages.txt, nor Essential" % (package, program))
        ok = provides(package, program) if verify_packages else True
        if ok is None:
            problems.append("scripts/test-programs.txt: the package %s (of %s) is not installed"
                            % (package, program))
        elif not ok:
            problems.append("scripts/test-programs.txt: the package %s does not provide %s"
                            % (package, program))

    calls, functions = [], set()
    for path in scanned_files(root):
        try:
            file_calls, file_functions = scan_file(path)
        except (ValueError, SyntaxError) as error:
            problems.append("%s: cannot be read: %s" % (os.path.relpath(path, root), error))
            continue
        calls += [(program, os.path.relpath(path, root), line) for program, line in file_calls]
        functions |= file_functions
    known = shell_builtins() | functions | set(pairs)
    for program, path, line in calls:
        if "/" in program or program in known:
            continue
        problems.append("%s:%d calls %s, which scripts/test-programs.txt does not list "
                        "(add \"%s <Debian package>\" there and the package to test-packages.txt)"
                        % (path, line, program, program))

    return problems


def check(root):
    problems = check_problems(root)
    for problem in problems:
        print(problem)
    print("%d files checked, %d problems" % (len(scanned_files(root)), len(problems)))
    return 1 if problems else 0


SELF_TEST_SHELL = r"""#!/bin/bash
helper() { xdotool key Return; }
helper
x=$(seq 3 | head -n 1)
[ -n "$x" ] && echo "$(xwininfo -root | grep Width)"
"$PROGRAM" --flag
"${sudo_cmd[@]}" apt-get install -y pkg
exec env -u HOME A=1 "${EXTRA[@]}" Xvfb :9
timeout -s KILL 5 xrandr --listmonitors
command -v cwebp >/dev/null
trap 'rm -rf "$scratch"' EXIT
bash -c 'xprop -root'
for f in a b; do while read -r line; do tr a b; done <"$f"; done
python3 - "$x" <<'PY'
import subprocess
subprocess.run(["djpeg", "-outfile", "/dev/null", "a.jpg"], check=True)
PY
"""
SELF_TEST_EXPECTED = {"xdotool", "seq", "head", "echo", "xwininfo", "grep", "apt-get", "exec", "env",
                      "Xvfb", "timeout", "xrandr", "command", "cwebp", "trap", "rm", "bash", "xprop",
                      "read", "tr", "python3", "djpeg", "["}
SELF_TEST_PYTHON = """import os, subprocess
subprocess.Popen(["feh", "a.png"])
subprocess.check_output("xset q", shell=True)
os.system("xmodmap -pke > keys")
subprocess.run(command)
"""


def self_test():
    import tempfile
    failures = []
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        os.makedirs(os.path.join(root, "tests", "e2e"))
        with open(os.path.join(root, "tests", "e2e", "test_a.sh"), "w") as f:
            f.write(SELF_TEST_SHELL)
        with open(os.path.join(root, "tests", "e2e", "probe.py"), "w") as f:
            f.write(SELF_TEST_PYTHON)
        with open(os.path.join(root, "tests", "CMakeLists.txt"), "w") as f:
            f.write("add_test(NAME a COMMAND bash x.sh)\nadd_test(NAME b COMMAND ${CMAKE_COMMAND} -E true)\n")
        calls, functions = scan_file(os.path.join(root, "tests", "e2e", "test_a.sh"))
        found = {program for program, _ in calls}
        expected = SELF_TEST_EXPECTED | {"helper"}
        if found != expected:
            failures.append("shell calls: missing %s, unexpected %s"
                            % (sorted(expected - found), sorted(found - expected)))
        if functions != {"helper"}:
            failures.append("functions: %s" % sorted(functions))
        if ("djpeg", 16) not in calls:
            failures.append("the here-document's call is not placed on line 16: %s"
                            % [c for c in calls if c[0] == "djpeg"])
        python_found = [c for c, _ in scan_file(os.path.join(root, "tests", "e2e", "probe.py"))[0]]
        if python_found != ["feh", "xset", "xmodmap"]:
            failures.append("python calls: %s" % python_found)
        cmake_found = [c for c, _ in scan_file(os.path.join(root, "tests", "CMakeLists.txt"))[0]]
        if cmake_found != ["bash"]:
            failures.append("cmake calls: %s" % cmake_found)

        # With every program of the made-up scripts listed but xrandr, the check fails on xrandr
        # alone; with it listed too, it passes.
        listed = sorted((SELF_TEST_EXPECTED | {"feh", "xset", "xmodmap"}) - {"xrandr"} - shell_builtins())
        essential = {"seq": "coreutils", "head": "coreutils", "grep": "grep", "tr": "coreutils",
                     "rm": "coreutils", "bash": "bash", "env": "coreutils", "timeout": "coreutils"}
        with open(os.path.join(root, "scripts", "packages.txt"), "w") as f:
            f.write("# none\n")
        with open(os.path.join(root, "scripts", "test-packages.txt"), "w") as f:
            f.write("python3\n")

        def write_list(programs):
            with open(os.path.join(root, "scripts", "test-programs.txt"), "w") as f:
                for program in programs:
                    f.write("%s %s\n" % (program, essential.get(program, "python3")))

        write_list(listed)
        problems = check_problems(root, verify_packages=False)
        if len(problems) != 1 or "calls xrandr" not in problems[0] or "test_a.sh:9 " not in problems[0]:
            failures.append("an unlisted xrandr gives %s" % problems)
        write_list(listed + ["xrandr"])
        problems = check_problems(root, verify_packages=False)
        if problems:
            failures.append("with everything listed: %s" % problems)
        # A listed package in no package list that is not Essential.
        with open(os.path.join(root, "scripts", "test-programs.txt"), "a") as f:
            f.write("vexlor-probe vexlor-no-such-package\n")
        problems = check_problems(root, verify_packages=False)
        if len(problems) != 1 or "vexlor-no-such-package" not in problems[0]:
            failures.append("an unlisted package gives %s" % problems)

    for failure in failures:
        print("FAIL:", failure)
    print("self-test: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["self-test"]:
        return self_test()
    if len(argv) == 3 and argv[1] == "check":
        return check(argv[2])
    if len(argv) >= 3 and argv[1] == "calls":
        for path in argv[2:]:
            for program, line in scan_file(path)[0]:
                print("%s %s:%d" % (program, path, line))
        return 0
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
