#!/usr/bin/env python3
"""Fails when a product source drops a result marked [[nodiscard]].

GCC does not warn when the dropped call is a virtual one, so every product
translation unit of the build's compile database is parsed once more by
clang, which does, with only that warning on. A source built more than once
with other defines (quendixkl's older build, the second-generation builds of
the utilities and their libraries) is parsed once for each distinct command:
code inside an #if of one build is seen only by that build's command. A
result is dropped on purpose only through (void), which clang accepts.

usage: UnusedResults.py COMPILE_COMMANDS SOURCE_DIR JOBS CLANGXX
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

# Options of GCC's build that clang does not take or that do not matter
# for a syntax check.
DROPPED_ALONE = {"-c", "-fcheck-new", "-Winvalid-pch"}
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ", "-Xclang"}
PRODUCT_FOLDERS = ("ambrisol", "cli", "commands", "CpMgmt", "data", "hba", "legacy", "model",
                   "ombrix", "quendixkl", "tessmar", "wendrop", "zollib")


def is_product(source, top):
    rel = os.path.relpath(source, top)
    if rel.startswith("..") or rel.split(os.sep)[0] not in PRODUCT_FOLDERS:
        return False
    name = os.path.basename(rel)
    return "_test" not in name and "TestSupport" not in name and f"{os.sep}tests{os.sep}" not in rel


def clang_command(entry, clang):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    i = 1
    while i < len(args):
        a = args[i]
        if a in DROPPED_WITH_VALUE:
            i += 2
            continue
        if a == "-include" and i + 1 < len(args) and args[i + 1].endswith(".hxx"):
            i += 2
            continue
        if a in DROPPED_ALONE or a == entry["file"] or a.startswith("-W") or "sanitize" in a:
            i += 1
            continue
        kept.append(a)
        i += 1
    return [clang, "-fsyntax-only", "-Wno-everything", "-Wunused-result"] + kept + [entry["file"]]


def check(entry, clang):
    run = subprocess.run(clang_command(entry, clang), cwd=entry["directory"], capture_output=True, text=True)
    lines = [l for l in run.stderr.splitlines() if "warning:" in l or "error:" in l]
    if run.returncode != 0 and not lines:
        lines = [f"{entry['file']}: clang++ failed ({run.returncode})"]
    return lines


def main():
    database, top = sys.argv[1], os.path.realpath(sys.argv[2])
    jobs = int(sys.argv[3])
    clang = sys.argv[4]
    with open(database) as f:
        entries = json.load(f)
    # One parse for each distinct clang command (entries of one source that
    # differ only in what clang does not see, such as the object file, are
    # parsed once).
    chosen = {}
    sources = set()
    for e in entries:
        source = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if source.endswith(".cpp") and is_product(source, top):
            chosen.setdefault((e["directory"], tuple(clang_command(e, clang))), e)
            sources.add(source)
    found = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for lines in pool.map(lambda e: check(e, clang), chosen.values()):
            found.update(lines)
    for line in sorted(found):
        print(line)
    print(f"{len(sources)} sources checked in {len(chosen)} compile variants, {len(found)} findings")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
