#!/usr/bin/env python3
"""Puts each fault of faults.txt into the console's sources, one at a time, in a scratch
worktree, rebuilds the program that holds the check named for it, runs that check and
restores the sources. A fault no check caught fails the run: a check that would still pass
with its rule broken proves nothing.

    tests/seeded/run.py                 every fault
    tests/seeded/run.py NAME ...        the faults whose names start with one of these
    tests/seeded/run.py --list          the table, nothing run

The scratch worktree is made from the commit checked out (HEAD; uncommitted changes are not
in it) under $QUILLON_SEEDED_DIR (default: a folder in the temporary folder) and kept with its
build folder between runs, so a second run rebuilds only what the faults touch. Not part of
CI: it rebuilds a program per fault.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


class Fault:
    def __init__(self, name):
        self.name = name
        self.fields = {}
        self.edits = []  # (file, old, new)

    def get(self, key, default=""):
        return self.fields.get(key, default)


def parse(path):
    """The table: a fault starts with "## name"; "key: value" lines; each edit is
    "edit: file" followed by the old text between <<< and ===, the new text up to >>>."""
    faults = []
    cur = None
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("## "):
            cur = Fault(line[3:].strip())
            faults.append(cur)
        elif cur is not None and line.startswith("edit:"):
            file = line[5:].strip()
            if i + 1 >= len(lines) or lines[i + 1] != "<<<":
                sys.exit(f"{path}:{i + 2}: an edit's old text starts with <<<")
            j = i + 2
            old = []
            while j < len(lines) and lines[j] != "===":
                old.append(lines[j])
                j += 1
            new = []
            j += 1
            while j < len(lines) and lines[j] != ">>>":
                new.append(lines[j])
                j += 1
            if j >= len(lines):
                sys.exit(f"{path}:{i + 1}: an edit ends with >>>")
            cur.edits.append((file, "\n".join(old), "\n".join(new)))
            i = j
        elif cur is not None and re.match(r"^[a-z]+:", line):
            key, value = line.split(":", 1)
            cur.fields[key] = value.strip()
        i += 1
    for f in faults:
        for key in ("program", "check"):
            if not f.get(key):
                sys.exit(f"fault {f.name}: no {key}")
        if not f.edits:
            sys.exit(f"fault {f.name}: no edit")
    return faults


def run(cmd, cwd, env=None, timeout=None):
    return subprocess.run(cmd, cwd=cwd, env=env, timeout=timeout, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")


def is_checkout(where):
    return os.path.isdir(os.path.join(where, ".git")) or os.path.isfile(os.path.join(where, ".git"))


def work_there(where):
    """What the folder holds that checking it out and cleaning it would lose: the changed and
    untracked files of a checkout (its build folder and the grammar's packages aside, which
    the run keeps), or every file of a folder that is no checkout. Empty when there is none."""
    if not os.path.isdir(where):
        return [where] if os.path.exists(where) else []
    if not is_checkout(where):
        return sorted(os.listdir(where))
    r = run(["git", "status", "--porcelain", "--untracked-files=all", "--", ".",
             ":(exclude)build", ":(exclude)tools/tsql/node_modules"], where)
    if r.returncode != 0:
        return [r.stdout.strip() or "git status failed"]
    return r.stdout.splitlines()


def scratch_tree(where):
    head = run(["git", "rev-parse", "HEAD"], ROOT).stdout.strip()
    # The folder is checked out afresh and cleaned (or removed): never one that holds work.
    if os.path.exists(where) and os.path.samefile(where, ROOT):
        sys.exit(f"the scratch folder {where} is this checkout: name another in QUILLON_SEEDED_DIR")
    work = work_there(where)
    if work:
        print(f"{where} holds work that is in no commit, and the seeded run checks out and cleans its folder:")
        for line in work[:20]:
            print(f"  {line}")
        if len(work) > 20:
            print(f"  ... and {len(work) - 20} more")
        sys.exit("refused: commit or move that work, or name another folder in QUILLON_SEEDED_DIR")
    if is_checkout(where):
        r = run(["git", "checkout", "--detach", "--force", head], where)
        if r.returncode != 0:
            sys.exit(r.stdout)
        run(["git", "clean", "-fdq", "-e", "build", "-e", "tools/tsql/node_modules"], where)
    else:
        if os.path.exists(where):
            shutil.rmtree(where)
        run(["git", "worktree", "prune"], ROOT)
        r = run(["git", "worktree", "add", "--detach", where, head], ROOT)
        if r.returncode != 0:
            sys.exit(r.stdout)
    return head


def apply(tree, fault):
    """Applies the fault's edits; the files touched, or an error text."""
    touched = []
    for file, old, new in fault.edits:
        path = os.path.join(tree, file)
        if not os.path.isfile(path):
            return touched, f"{file} is no file of the sources"
        text = open(path, encoding="utf-8").read()
        n = text.count(old)
        if n != 1:
            return touched, f"the old text of the edit of {file} is there {n} times, not once (the sources moved on: mend the table)"
        open(path, "w", encoding="utf-8").write(text.replace(old, new))
        touched.append(file)
    return touched, None


def check(tree, fault, timeout):
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    for pair in fault.get("env").split():
        k, _, v = pair.partition("=")
        env[k] = v
    program = os.path.join(tree, "build", "tests", fault.get("program"))
    cmd = [program, "--gtest_filter=" + fault.get("check")]
    if fault.get("program") in ("test_wm", "test_im"):
        cmd = [os.path.join(tree, "tests", "wm", "under-openbox.sh")] + cmd
        env["QT_QPA_PLATFORM"] = "xcb"
    try:
        r = run(cmd, os.path.join(tree, "build"), env=env, timeout=timeout)
        return r.returncode, r.stdout
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
        return None, out


def ran(output):
    """How many tests gtest ran."""
    m = re.search(r"^\[==========\] (\d+) tests? from .* ran\.", output, re.M)
    return int(m.group(1)) if m else -1


def first_failure(output, expect):
    """What the check said: the line with the expected text, or else the first failure gtest
    printed, with the lines that tell it."""
    lines = output.splitlines()
    if expect:
        for line in lines:
            if expect in line and "Failure" not in line:
                return line.strip()
    for idx, line in enumerate(lines):
        if line.rstrip().endswith("Failure") or "[  HUNG" in line:
            told = [l.strip() for l in lines[idx + 1: idx + 6] if l.strip()][:3]
            return " / ".join(told) if told else line.strip()
    return ""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("names", nargs="*")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--table", default=os.path.join(HERE, "faults.txt"))
    ap.add_argument("--timeout", type=int, default=1200, help="seconds a check may take")
    ap.add_argument("--no-baseline", action="store_true", help="do not run each check once on the sources as they are")
    args = ap.parse_args()

    faults = parse(args.table)
    # A fault for every sweep over the crawl and every decision from 28 on; a sweep named
    # in the table is one the tests hold.
    sources = ""
    for dirpath, _, files in os.walk(os.path.join(ROOT, "tests")):
        for name in files:
            if name.endswith((".cpp", ".h", ".inc")):
                sources += open(os.path.join(dirpath, name), encoding="utf-8", errors="replace").read()
    sweeps = set(re.findall(r'RegisterCrawlSweep\(\s*"([^"]+)"', sources))
    named = {s.strip() for f in faults for s in f.get("sweep").split(",") if s.strip()}
    decisions = {d.strip() for f in faults for d in f.get("decision").split(",")}
    problems = [f"no seeded fault for the sweep {n}" for n in sorted(sweeps - named)]
    problems += [f"no seeded fault for decision {d}" for d in range(28, 34) if str(d) not in decisions]
    problems += [f"a fault names a sweep the tests do not hold: {n}" for n in sorted(named) if n not in sources]
    for p in problems:
        print(p)
    if problems and not args.names and not args.list:
        return 1
    if args.names:
        faults = [f for f in faults if any(f.name.startswith(n) for n in args.names)]
    if args.list:
        for f in faults:
            print(f"{f.name}\t{f.get('decision')}\t{f.get('sweep')}\t{f.get('program')} {f.get('check')}")
        return 0
    if not faults:
        sys.exit("no fault matches")

    where = os.environ.get("QUILLON_SEEDED_DIR") or os.path.join(tempfile.gettempdir(), "quillon-seeded")
    head = scratch_tree(where)
    print(f"seeded faults: {len(faults)} on {head[:10]} in {where}", flush=True)
    build = [os.path.join(where, "scripts", "build.sh")]

    # Each check passes on the sources as they are, or a caught fault would prove nothing.
    if not args.no_baseline:
        programs = sorted({f.get("program") for f in faults})
        r = run(build + programs, where)
        if r.returncode != 0:
            print(r.stdout[-4000:])
            sys.exit("the sources as they are do not build")
        seen = set()
        for f in faults:
            key = (f.get("program"), f.get("check"), f.get("env"))
            if key in seen:
                continue
            seen.add(key)
            status, out = check(where, f, args.timeout)
            if status != 0:
                print(out[-4000:])
                sys.exit(f"the check of {f.name} fails on the sources as they are: {' '.join(key)}")
            if ran(out) == 0:
                sys.exit(f"the check of {f.name} runs no test: {' '.join(key)}")
        print(f"baseline: {len(seen)} checks pass on the sources as they are", flush=True)

    results = []
    for f in faults:
        started = time.time()
        touched = []
        try:
            # An interrupted run puts the sources back too: the next one refuses a changed folder.
            touched, error = apply(where, f)
            if error:
                verdict, message = "stale", error
            else:
                r = run(build + [f.get("program")], where)
                if r.returncode != 0:
                    verdict, message = "no build", r.stdout.strip().splitlines()[-1] if r.stdout.strip() else "build failed"
                else:
                    status, out = check(where, f, args.timeout)
                    message = first_failure(out, f.get("expect"))
                    if status is None:
                        verdict = "hung"
                    elif status == 0:
                        verdict = "MISSED"
                        message = f"{ran(out)} tests ran and passed"
                    elif f.get("expect") and f.get("expect") not in out:
                        verdict = "other failure"
                    else:
                        verdict = "caught"
        finally:
            for file in touched:
                run(["git", "checkout", "--", file], where)
        seconds = int(time.time() - started)
        results.append((f, verdict, message))
        print(f"[{verdict}] {f.name} ({seconds} s): {message}", flush=True)

    # Put the scratch sources back and their programs as built from them.
    run(build + sorted({f.get("program") for f in faults}), where)

    print("\n| fault | decision | sweep | check | caught | message |")
    print("|---|---|---|---|---|---|")
    for f, verdict, message in results:
        print(f"| {f.name} | {f.get('decision')} | {f.get('sweep')} | {f.get('program')} {f.get('check')} | {verdict} | {message[:200]} |")
    missed = [f.name for f, verdict, _ in results if verdict != "caught"]
    if missed:
        print(f"\n{len(missed)} of {len(results)} faults not caught as the table says: {', '.join(missed)}")
        return 1
    print(f"\nevery one of {len(results)} faults caught")
    return 0


if __name__ == "__main__":
    sys.exit(main())
