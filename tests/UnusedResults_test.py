#!/usr/bin/env python3
"""The unused-result lint on ResultFunctionDrop.cpp: nothing found while
every result is taken; with each planted drop, exactly that one, of its
kind, at the line after the name's #ifdef.

usage: UnusedResults_test.py CLANG_QUERY SOURCE_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import UnusedResults  # noqa: E402

INDIRECT = UnusedResults.FINDINGS["indirect-drop"]
OVERRIDE = UnusedResults.FINDINGS["unmarked-override"]
UNUSED = "[-Wunused-result]"

# The name that plants a drop, and what the lint must say of it.
ROWS = [
    ("DROP", UNUSED),            # a table's ResultFunction
    ("DROP_VIRTUAL", UNUSED),    # a marked virtual function called through its base
    ("DROP_OVERRIDE", OVERRIDE),
    ("DROP_POINTER", INDIRECT),  # a function-pointer parameter
    ("DROP_MEMBER", INDIRECT),   # a pointer to a member function
    ("DROP_FUNCTION", INDIRECT),  # a std::function, in an if without braces
]


def planted_line(source, name):
    with open(source) as f:
        lines = f.read().splitlines()
    return lines.index(f"#ifdef {name}") + 2


def main():
    clang_query, top = sys.argv[1], os.path.realpath(sys.argv[2])
    source = os.path.join(top, "tests", "ResultFunctionDrop.cpp")
    flags = ["-std=c++20", f"-I{top}"]
    failures = []
    found = UnusedResults.parse(source, flags, top, clang_query)
    if found:
        failures.append("with every result taken: " + "; ".join(found))
    for name, says in ROWS:
        found = UnusedResults.parse(source, flags + [f"-D{name}"], top, clang_query)
        where = f"{source}:{planted_line(source, name)}:"
        if len(found) != 1 or not found[0].startswith(where) or says not in found[0]:
            failures.append(f"{name}: wanted one finding at {where} naming '{says}', got: " +
                            ("; ".join(found) or "none"))
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
