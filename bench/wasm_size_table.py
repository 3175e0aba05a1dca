#!/usr/bin/env python3
"""Per-function size table of a wasm file built with `emcc --profiling-funcs` (names kept):
the largest functions, and totals by family (locale and streams, printf/scanf, JSON, RTTI
names, the game). Usage: bench/wasm_size_table.py FILE.wasm [ROWS]"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "cmake"))
from wasm_module import leb, sections  # noqa: E402


def read_name(data, at):
    length, at = leb(data, at)
    return data[at:at + length].decode("utf-8", "replace"), at + length


def functions(data):
    imported = 0
    bodies = []
    names = {}
    data_bytes = b""
    for kind, body in sections(data):
        if kind == 2:  # imports
            count, at = leb(body, 0)
            for _ in range(count):
                _, at = read_name(body, at)
                _, at = read_name(body, at)
                what = body[at]
                at += 1
                if what == 0:
                    _, at = leb(body, at)
                    imported += 1
                elif what == 1:
                    at += 1
                    flags, at = leb(body, at)
                    _, at = leb(body, at)
                    if flags & 1:
                        _, at = leb(body, at)
                elif what == 2:
                    flags, at = leb(body, at)
                    _, at = leb(body, at)
                    if flags & 1:
                        _, at = leb(body, at)
                else:
                    at += 2
        elif kind == 10:  # code
            count, at = leb(body, 0)
            for _ in range(count):
                size, start = leb(body, at)
                bodies.append(size + (start - at))
                at = start + size
        elif kind == 11:  # data
            data_bytes += body
        elif kind == 0:
            name, at = read_name(body, 0)
            if name != "name":
                continue
            while at < len(body):
                sub = body[at]
                size, at = leb(body, at + 1)
                end = at + size
                if sub == 1:
                    count, p = leb(body, at)
                    for _ in range(count):
                        index, p = leb(body, p)
                        fname, p = read_name(body, p)
                        names[index] = fname
                at = end
    rows = [(size, names.get(imported + i, "function %d" % (imported + i)))
            for i, size in enumerate(bodies)]
    return rows, data_bytes


def demangle(names):
    tool = shutil.which("c++filt")
    if not tool:
        return names
    out = subprocess.run([tool], input="\n".join(names), capture_output=True, text=True).stdout
    lines = out.split("\n")
    return lines[:len(names)] if len(lines) >= len(names) else names


FAMILIES = [
    ("locale, streams, wide characters", r"locale|ctype|num_get|num_put|money_|time_get|time_put|"
     r"moneypunct|numpunct|codecvt|collate|messages|basic_ios|basic_[io]?stream|streambuf|filebuf|"
     r"stringbuf|ios_base|wchar_t|wcs|mbs|mbr|wcr|__cxx_global|iostream|__stdinbuf|__stdoutbuf"),
    ("printf, scanf, strtod", r"printf|scanf|fmt_fp|pop_arg|printf_core|floatscan|intscan|strto|"
     r"__shgetc|__shlim|out$|pad$|getint"),
    ("JSON (nlohmann)", r"nlohmann"),
    ("JSON (ours)", r"cbx::Json|appendJson|NumberText|cbx::.*Real|shortestDigits|writeShortest"),
    ("exceptions, RTTI", r"__cxa|__dynamic_cast|type_info|__class_type_info|__si_class|"
     r"__vmi_class|__gxx|unwind|_Unwind"),
    ("malloc", r"malloc|free$|emmalloc|sbrk|realloc|calloc|memalign"),
    ("game and engine (cbx, Assets, scene)", r"cbx::|Script\b|Script::|Script<|dumpState|"
     r"registerScenes|Scene"),
]


def main():
    path = sys.argv[1]
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    data = open(path, "rb").read()
    rows, data_bytes = functions(data)
    pretty = demangle([name for _, name in rows])
    rows = [(size, name) for (size, _), name in zip(rows, pretty)]
    total = sum(size for size, _ in rows)
    print("file %s: %d bytes; code %d bytes in %d functions; data %d bytes"
          % (path, len(data), total, len(rows), len(data_bytes)))
    # Mangled type names in the data: what RTTI costs besides code.
    rtti = sum(len(m) + 1 for m in re.findall(rb"(?<=\x00)N?[0-9]+[A-Za-z_][A-Za-z0-9_]{3,}E?(?=\x00)",
                                              data_bytes))
    print("data that looks like RTTI type names: about %d bytes" % rtti)
    print("\nby family (a function counts in the first family its name matches):")
    counted = set()
    for label, pattern in FAMILIES:
        regex = re.compile(pattern)
        size = count = 0
        for i, (s, name) in enumerate(rows):
            if i not in counted and regex.search(name):
                counted.add(i)
                size += s
                count += 1
        print("  %-40s %8d bytes %5d functions" % (label, size, count))
    rest = sum(s for i, (s, _) in enumerate(rows) if i not in counted)
    print("  %-40s %8d bytes" % ("everything else", rest))
    print("\nlargest %d functions:" % top)
    for size, name in sorted(rows, reverse=True)[:top]:
        print("  %7d  %s" % (size, name[:150]))


if __name__ == "__main__":
    main()
