#!/usr/bin/env python3
"""The failed-request sweep's --runs on one small case: the case is swept
whole once; then a results file of two of its runs (their hooks' members
in another order) makes exactly those two again, judged as the whole
sweep judged them, and listed runs the sweep no longer makes are said on
standard error with their count. --snapshot leaves a step's system with
its hooks, and refuses every argument it cannot take with one line that
says why (a step past the case's last, one that runs no product program,
a step that is no number, a case or hook it cannot take, a folder that is
not empty), exit 2, leaving nothing. The command line it prints feeds the
step's standard input from a file beside the state.

A case a display of which shows a clock only from its second snapshot
(the state edited) is swept whole: what moves by itself there is left
out, so none of its second snapshot's runs is listed.

A case whose own hook (no count, failing the drives' records from the
sixth on) meets other drives' records when the sweep's failure of the
first record has it read again: its run is made with the case's hook
pinned to the seven records it met in the baseline, so the case's
failure stays on them and the run names its own failure; --snapshot of
that run lays the case's hook pinned as the run laid it.

usage: FailedRequestSweep_test.py SWEEP CASE CASES_DIR STEPPED_CASE CLOCK_CASE PINNED_CASE
  (STEPPED_CASE: a case with a clock step and a qov-sim step)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


# What one call of the sweep may take: a few minutes alone, many times that
# beside a full sweep or on a loaded two-core machine (the test's own limit,
# 1800 s, bounds the whole).
SWEEP_SECONDS = 1500
SNAPSHOT_SECONDS = 900


def run_sweep(sweep, folder, args):
    env = dict(os.environ, TMPDIR=folder)
    done = subprocess.run([sweep, "--workers", "2"] + args, env=env, capture_output=True, text=True,
                          timeout=SWEEP_SECONDS)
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


def snapshot_rows(sweep, case, cases_dir, stepped, folder, check):
    """--snapshot: what it leaves, and each refusal."""
    with open(os.path.join(cases_dir, stepped + ".json")) as f:
        steps = json.load(f)["steps"]
    n = len(steps)
    clock = next(i + 1 for i, s in enumerate(steps) if "clock" in s)
    qov_sim = next(i + 1 for i, s in enumerate(steps) if s.get("program") == "qov-sim")
    product = next(i + 1 for i, s in enumerate(steps)
                   if "clock" not in s and s.get("program", "quendix") not in ("qov-sim",))
    good_hook = '{"qz":0,"qzControl":"0x108","fwError":"0x010C","count":1}'
    two_hooks = '[{"qz":0,"qzOpcode":"0x9","fwError":"0x010C","count":1,"after":1},' + good_hook + "]"
    full = os.path.join(folder, "full")
    os.makedirs(full)
    with open(os.path.join(full, "x"), "w") as f:
        f.write("x")
    rows = [
        # name, arguments after --snapshot (DIR in its place), what stderr says
        ("a clock step", [stepped, str(clock)], "%s step %d moves the clock: the sweep fails only the steps of a "
                                                "product program (" % (stepped, clock)),
        ("a qov-sim step", [stepped, str(qov_sim)], "%s step %d runs qov-sim: " % (stepped, qov_sim)),
        ("a step past the last", [stepped, str(n + 1)], "%s has %d steps: no step %d" % (stepped, n, n + 1)),
        ("step 0", [stepped, "0"], "%s has %d steps: no step 0" % (stepped, n)),
        ("a sign", [stepped, "+1"], "%s has %d steps: no step +1" % (stepped, n)),
        ("a negative step", [stepped, "-1"], "%s has %d steps: no step -1" % (stepped, n)),
        ("trailing characters", [stepped, "1x"], "%s has %d steps: no step 1x" % (stepped, n)),
        ("a blank", [stepped, " 1"], "%s has %d steps: no step  1" % (stepped, n)),
        ("an empty step", [stepped, ""], "%s has %d steps: no step " % (stepped, n)),
        ("a step past 64 bits", [stepped, "18446744073709551617"],
         "%s has %d steps: no step 18446744073709551617" % (stepped, n)),
        ("no such case", ["no_such_case", "1"], "no case no_such_case among the end-to-end cases"),
        ("a path for a case", ["../e2e/" + case, "1"], "no case ../e2e/%s among the end-to-end cases" % case),
        ("a hook that is no JSON", [stepped, str(product), "{\"qz\":0"], "the hook {\"qz\":0 is no JSON document"),
        ("a hook refused", [stepped, str(product), '{"bogus":1}'], 'the hook {"bogus":1} is refused: '),
        ("an empty hook list", [stepped, str(product), "[]"], "the hook list [] is empty"),
        ("a folder not empty", [stepped, str(product), good_hook], full + " is not empty"),
    ]
    for name, args, said in rows:
        target = full if name == "a folder not empty" else os.path.join(folder, "left")
        argv = [sweep, "--snapshot"] + args[:2] + [target] + args[2:]
        done = subprocess.run(argv, capture_output=True, text=True, timeout=120)
        check("--snapshot, %s: exit %d, 2 wanted (%s)" % (name, done.returncode, done.stderr.strip()),
              done.returncode == 2)
        check("--snapshot, %s: says %r: %r" % (name, said, done.stderr), done.stderr.startswith(said)
              and done.stderr.count("\n") == 1)
        check("--snapshot, %s: prints nothing" % name, done.stdout == "")
        if target != full:
            check("--snapshot, %s: leaves nothing" % name, not os.path.exists(target))
    # A step of a product program: its system left, the hooks laid first
    # in their order, the command line printed.
    left = os.path.join(folder, "left")
    done = subprocess.run([sweep, "--snapshot", stepped, str(product), left, two_hooks], capture_output=True,
                          text=True, timeout=SNAPSHOT_SECONDS)
    check("--snapshot, a product step: exit %d (%s)" % (done.returncode, done.stderr), done.returncode == 0)
    check("--snapshot, a product step: the command line", done.stdout.startswith("cd "))
    if done.returncode == 0:
        with open(os.path.join(left, "system.json")) as f:
            laid = [h for h in json.load(f)["hooks"]["status"] if h.get("label") == "sweep"]
        want = json.loads(two_hooks)
        check("--snapshot, a product step: the hooks laid in their order: %s" % laid,
              [{k: v for k, v in h.items() if k not in ("label", "overlay")} for h in laid] == want)
    shutil.rmtree(left, ignore_errors=True)
    stdin_rows(sweep, stepped, steps, folder, check)


def stdin_rows(sweep, stepped, steps, folder, check):
    """--snapshot feeds the step's standard input: the printed command line,
    run by a shell from a folder whose name holds a quote, reads the file
    left beside the state; a step without input is said to read none."""
    fed = next(i + 1 for i, s in enumerate(steps) if "stdin" in s and s.get("program") not in (None, "qov-sim"))
    unfed = next(i + 1 for i, s in enumerate(steps)
                 if "clock" not in s and "stdin" not in s and s.get("program", "quendix") != "qov-sim")
    want_in = steps[fed - 1]["stdin"]
    want_in = "\n".join(want_in) if isinstance(want_in, list) else want_in
    want_out = steps[fed - 1]["stdout"]
    want_out = "\n".join(want_out) if isinstance(want_out, list) else want_out
    for step, has_input in ((fed, True), (unfed, False)):
        left = os.path.join(folder, "it's %d" % step)
        done = subprocess.run([sweep, "--snapshot", stepped, str(step), left], capture_output=True, text=True,
                              timeout=SNAPSHOT_SECONDS)
        name = "--snapshot of step %d (%s standard input)" % (step, "with" if has_input else "without")
        check("%s: exit %d (%s)" % (name, done.returncode, done.stderr), done.returncode == 0)
        lines = done.stdout.splitlines()
        command = lines[0] if lines else ""
        input_file = os.path.join(left, "stdin")
        if has_input:
            quoted = "'" + input_file.replace("'", "'\\''") + "'"
            check("%s: the command feeds %s: %r" % (name, quoted, command), command.endswith(" < " + quoted))
            check("%s: the input left beside the state" % name,
                  os.path.isfile(input_file) and open(input_file).read() == want_in)
            ran = subprocess.run(["sh", "-c", command], capture_output=True, text=True, timeout=120)
            check("%s: the printed command runs the step as the case does: exit %d, %r" % (name, ran.returncode,
                                                                                           ran.stdout),
                  ran.returncode == steps[fed - 1].get("status", 0) and ran.stdout == want_out)
        else:
            check("%s: the command reads nothing: %r" % (name, command), command.endswith(" < /dev/null"))
            check("%s: says so: %r" % (name, lines), "the step reads no standard input" in lines)
            check("%s: leaves no input file" % name, not os.path.exists(input_file))
        shutil.rmtree(left, ignore_errors=True)


def pinned_snapshot(sweep, pinned, run, folder, check):
    """--snapshot of a listed run lays the case's own hooks as the sweep laid
    them in that run: pinned (the run's casePins names them), after the
    run's hook."""
    left = os.path.join(folder, "pinned-left")
    done = subprocess.run([sweep, "--snapshot", pinned, str(run["step"]), left, json.dumps(run["hook"])],
                          capture_output=True, text=True, timeout=SNAPSHOT_SECONDS)
    name = "--snapshot of %s step %d" % (pinned, run["step"])
    check("%s: exit %d (%s)" % (name, done.returncode, done.stderr), done.returncode == 0)
    want = [dict(h, label=h.get("label", "case")) for h in run.get("casePins", {}).get("hooks", [])]
    check("%s: the sweep's run names the hooks it laid: %s" % (name, run.get("casePins")), len(want) == 7)
    if done.returncode == 0:
        with open(os.path.join(left, "system.json")) as f:
            status = json.load(f)["hooks"]["status"]
        laid = [h for h in status if h.get("label") != "sweep"]
        check("%s: the case's hooks laid pinned, as the sweep laid them: %s" % (name, laid), laid == want)
        check("%s: the run's hook first: %s" % (name, status[:1]),
              [{k: v for k, v in h.items() if k not in ("label", "overlay")} for h in status[:1]] == [run["hook"]])
        check("%s: says the case's hooks are pinned: %r" % (name, done.stdout),
              "the case's own hooks are laid pinned to the requests they met in the step's run without a failure, "
              "as the sweep lays them (7 pins)" in done.stdout.splitlines())
    shutil.rmtree(left, ignore_errors=True)


def main():
    sweep, case, cases_dir, stepped, clock, pinned = sys.argv[1:7]
    folder = tempfile.mkdtemp(prefix="sweep-runs-")
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    try:
        snapshot_rows(sweep, case, cases_dir, stepped, folder, check)
        clocked = os.path.join(folder, "clock.jsonl")
        run_sweep(sweep, folder, ["--cases", "^%s$" % clock, "--results", clocked])
        second = [r for r in read_runs(clocked) if r["phase"].startswith("second snapshot, ")]
        check("%s: runs from its second snapshot" % clock, len(second) > 0)
        listed_second = [r for r in second if r["outcome"] not in ("same", "named", "withheld", "not reached")]
        check("%s: no run of its second snapshot listed: %s" % (clock, [(r["step"], r["outcome"], r["diff"][:2])
                                                                        for r in listed_second[:3]]),
              not listed_second)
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
        pinned_runs = os.path.join(folder, "pinned.jsonl")
        write_lines(pinned_runs, [{"case": pinned, "step": 1, "phase": "read after the last change, only its first",
                                   "hook": {"controller": 0, "count": 1, "opcode": "0x02020000", "status": 3}}])
        made = os.path.join(folder, "pinned-made.jsonl")
        run_sweep(sweep, folder, ["--runs", pinned_runs, "--results", made])
        runs = read_runs(made)
        check("%s: one pinned run made: %d" % (pinned, len(runs)), len(runs) == 1)
        for r in runs:
            check("%s: the case's hook pinned to the records it met: %s" % (pinned, r.get("casePins")),
                  {k: r.get("casePins", {}).get(k) for k in ("pins", "met")} == {"pins": 7, "met": True})
            check("%s: the run judged against the baseline, named: %s %s" % (pinned, r.get("outcome"), r.get("diff")),
                  r.get("outcome") == "named" and "caseHooksMoved" not in r)
            pinned_snapshot(sweep, pinned, r, folder, check)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
