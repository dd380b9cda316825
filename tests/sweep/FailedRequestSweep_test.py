#!/usr/bin/env python3
"""The failed-request sweep's --runs on one small case: the case is swept
whole once; then a results file of two of its runs (their hooks' members
in another order) makes exactly those two again, judged as the whole
sweep judged them, and listed runs the sweep no longer makes are said on
standard error with their count.

usage: FailedRequestSweep_test.py SWEEP CASE
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def run_sweep(sweep, folder, args):
    env = dict(os.environ, TMPDIR=folder)
    done = subprocess.run([sweep, "--workers", "2"] + args, env=env, capture_output=True, text=True, timeout=600)
    if done.returncode not in (0, 1):  # 1: runs listed as faults
        sys.exit("sweep %s exited %d:\n%s%s" % (" ".join(args), done.returncode, done.stdout, done.stderr))
    return done


def read_runs(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def key(run):
    return (run["case"], run["step"], run["phase"], json.dumps(run["hook"], sort_keys=True))


def reordered(run):
    """The run as another writer might give it: members in reverse order."""
    out = {k: run[k] for k in reversed(list(run))}
    out["hook"] = {k: run["hook"][k] for k in reversed(list(run["hook"]))}
    return out


def write_lines(path, runs):
    with open(path, "w") as f:
        for r in runs:
            f.write(json.dumps(r) + "\n")


def main():
    sweep, case = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="sweep-runs-")
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    try:
        cases = ["--cases", "^%s$" % case]
        whole = os.path.join(folder, "whole.jsonl")
        run_sweep(sweep, folder, cases + ["--results", whole])
        every = read_runs(whole)
        if len(every) < 2:
            sys.exit("%s made %d runs; two are needed" % (case, len(every)))
        chosen = [every[0], every[-1]]
        check("the two chosen runs differ", key(chosen[0]) != key(chosen[1]))
        listed = os.path.join(folder, "listed.jsonl")
        # A line of the table a reader may add between the runs: blank.
        write_lines(listed, [reordered(chosen[0])])
        with open(listed, "a") as f:
            f.write("\n" + json.dumps(reordered(chosen[1])) + "\n")
        gone = [dict(chosen[0], step=99),
                dict(chosen[1], hook=dict(chosen[1]["hook"], count=7))]
        with_gone = os.path.join(folder, "with-gone.jsonl")
        write_lines(with_gone, chosen + gone)

        rows = [
            # name, arguments, the runs made, the runs said not made
            ("two listed runs", cases + ["--runs", listed], chosen, []),
            ("the case named by the file alone", ["--runs", listed], chosen, []),
            ("runs the sweep no longer makes", cases + ["--runs", with_gone], chosen, gone),
        ]
        for name, args, made, not_made in rows:
            again = os.path.join(folder, "again.jsonl")
            done = run_sweep(sweep, folder, args + ["--results", again])
            runs = read_runs(again)
            check("%s: %d runs made, %d listed" % (name, len(runs), len(made)), len(runs) == len(made))
            check("%s: the runs made are the listed ones" % name,
                  sorted(key(r) for r in runs) == sorted(key(r) for r in made))
            by_key = {key(r): r for r in made}
            for r in runs:
                want = by_key.get(key(r), {})
                check("%s: %s judged %s as the whole sweep judged it (%s)"
                      % (name, key(r), r.get("outcome"), want.get("outcome")),
                      r.get("outcome") == want.get("outcome") and r.get("args") == want.get("args"))
            check("%s: the table printed" % name,
                  "Outcomes by request kind" in done.stdout and (" %d runs in " % len(made)) in done.stdout)
            said = [l for l in done.stderr.splitlines() if l.startswith("listed run not made: ")]
            check("%s: %d runs said not made: %s" % (name, len(said), said), len(said) == len(not_made))
            for r in not_made:
                check("%s: %s said not made" % (name, key(r)),
                      any(("%s step %d, %s, hook %s: " % (r["case"], r["step"], r["phase"],
                                                          json.dumps(r["hook"], sort_keys=True,
                                                                     separators=(",", ":")))) in l for l in said))
            count = "%d listed runs not made (the sweep no longer makes them)" % len(not_made)
            check("%s: the count of the runs not made" % name,
                  (count in done.stderr.splitlines()) == bool(not_made)
                  and ("listed runs not made (" in done.stderr) == bool(not_made))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
