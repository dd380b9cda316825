#!/usr/bin/env python3
"""Fails when a product source drops a status.

Every product translation unit of the build's compile database is parsed
once more by clang-query, which reports three kinds of dropped status:

- a dropped result of a function marked [[nodiscard]] (clang's own
  warning, the only one on; GCC does not give it for a virtual call);
- a dropped result of a call through a function pointer, a pointer to a
  member function or a std::function. A pointer carries no mark, so the
  rule is the type's: every such callee whose result is not void is taken
  to say whether it failed;
- an override without the [[nodiscard]] of a function it overrides (a call
  through the derived class would drop the status unseen).

A source built more than once with other defines (quendixkl's older build,
the second-generation builds of the utilities and their libraries) is
parsed once for each distinct command: code inside an #if of one build is
seen only by that build's command. A result is dropped on purpose only
through (void), which none of the three takes for a drop.

usage: UnusedResults.py COMPILE_COMMANDS SOURCE_DIR JOBS CLANG_QUERY
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# Options of GCC's build that clang does not take or that do not matter
# for a syntax check.
DROPPED_ALONE = {"-c", "-fcheck-new", "-Winvalid-pch"}
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ", "-Xclang"}
PRODUCT_FOLDERS = ("ambrisol", "cli", "commands", "CpMgmt", "data", "hba", "legacy", "model",
                   "ombrix", "quendixkl", "tessmar", "wendrop", "zollib")

# What each match names, by the name it is bound to.
FINDINGS = {
    "indirect-drop": "result of a call through a function pointer, a pointer to a member function or a "
                     "std::function dropped",
    "unmarked-override": "override without the [[nodiscard]] of the function it overrides",
}


def queries():
    """The clang-query commands of the two kinds clang does not warn of."""
    # An expression as it stands, under the casts, temporaries and
    # parentheses the compiler wraps around it.
    def bare(matcher):
        return f"expr(ignoringImplicit(expr(ignoringParens(expr(ignoringImplicit({matcher}))))))"

    commands = [
        "set output diag",
        "set bind-root false",
        # A call through a function pointer (any callee that is no function),
        # a pointer to a member function or a std::function, with a result.
        "let indirect callExpr(unless(isExpansionInSystemHeader()), unless(hasType(voidType())), "
        "unless(isInstantiationDependent()), anyOf(callExpr(unless(callee(functionDecl()))), "
        'callExpr(callee(cxxMethodDecl(hasName("operator()"), ofClass(hasName("::std::function"))))))'
        ').bind("indirect-drop")',
        "let dropped " + bare("indirect"),
        # A value is dropped where it stands as a statement, as either arm of
        # a conditional or the right of a comma that stands as one, or on the
        # left of any comma.
        "let statement stmt(eachOf(dropped, "
        + bare("conditionalOperator(eachOf(hasTrueExpression(dropped), hasFalseExpression(dropped)))") + ", "
        + bare('binaryOperator(hasOperatorName(","), hasRHS(dropped))') + "))",
        "match stmt(eachOf(compoundStmt(forEach(statement)), "
        "ifStmt(eachOf(hasThen(statement), hasElse(statement))), "
        "forStmt(eachOf(hasLoopInit(statement), hasIncrement(dropped), hasBody(statement))), "
        "whileStmt(hasBody(statement)), doStmt(hasBody(statement)), cxxForRangeStmt(hasBody(statement)), "
        "caseStmt(has(statement)), defaultStmt(has(statement)), labelStmt(has(statement)), "
        'binaryOperator(hasOperatorName(","), hasLHS(dropped))))',
        "match cxxMethodDecl(isOverride(), unless(isExpansionInSystemHeader()), "
        'unless(hasAttr("attr::WarnUnusedResult")), forEachOverridden(hasAttr("attr::WarnUnusedResult")))'
        '.bind("unmarked-override")',
    ]
    return [arg for command in commands for arg in ("-c", command)]


BINDS = re.compile(r'^(?P<where>.+:\d+:\d+): note: "(?P<name>[a-z-]+)" binds here$')


def findings_of(output):
    """The lines of a parse that name a finding: clang's warnings and errors,
    and a line for each match."""
    lines = []
    for line in output.splitlines():
        match = BINDS.match(line)
        if match and match["name"] in FINDINGS:
            lines.append(f"{match['where']}: {FINDINGS[match['name']]}")
        elif "warning:" in line or "error:" in line:
            lines.append(line)
    return lines


def parse(source, flags, directory, clang_query):
    """The findings of one parse of `source` with the compiler's `flags`."""
    command = [clang_query] + queries() + [source, "--", "-Wno-everything", "-Wunused-result"] + flags
    run = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    output = run.stderr + "\n" + run.stdout
    lines = findings_of(output)
    if run.returncode != 0 and not lines:
        said = next((l for l in output.splitlines() if l.strip()), "")
        lines = [f"{source}: clang-query failed ({run.returncode}): {said}"]
    return lines


def is_product(source, top):
    rel = os.path.relpath(source, top)
    if rel.startswith("..") or rel.split(os.sep)[0] not in PRODUCT_FOLDERS:
        return False
    name = os.path.basename(rel)
    return "_test" not in name and "TestSupport" not in name and f"{os.sep}tests{os.sep}" not in rel


def clang_flags(entry):
    """The compiler's flags of a database entry, as clang takes them for a
    syntax check (no source, no output, no warnings, no sanitizers)."""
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
    return kept


def main():
    database, top = sys.argv[1], os.path.realpath(sys.argv[2])
    jobs = int(sys.argv[3])
    clang_query = sys.argv[4]
    with open(database) as f:
        entries = json.load(f)
    # One parse for each distinct command (entries of one source that
    # differ only in what clang does not see, such as the object file, are
    # parsed once).
    chosen = {}
    sources = set()
    for e in entries:
        source = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if source.endswith(".cpp") and is_product(source, top):
            chosen.setdefault((e["directory"], e["file"], tuple(clang_flags(e))), e)
            sources.add(source)
    found = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for lines in pool.map(lambda e: parse(e["file"], clang_flags(e), e["directory"], clang_query),
                              chosen.values()):
            found.update(lines)
    for line in sorted(found):
        print(line)
    print(f"{len(sources)} sources checked in {len(chosen)} compile variants, {len(found)} findings")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
