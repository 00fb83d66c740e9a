#!/usr/bin/env python3
"""Names the test cases behind the programs a ctest run failed, or tells how near their time
limits the cases and programs of a run came.

  failed-cases.py [LOG]          one line a case: a gtest case that failed, or the case that
                                 was running when its program was stopped (a time limit, a
                                 crash), marked "(hung or crashed)". A program whose output
                                 names no case is named alone.
  failed-cases.py --times [LOG]  the slowest ctest entries and cases, each with its share of
                                 its program's ctest limit (a case runs as long as it makes
                                 progress), and the longest waits without progress the case
                                 watchdog saw, against its limit (QUILLON_CASE_LIMIT). Run in
                                 the build folder: the limits are read from ctest. A report,
                                 never a failure: the goal is a third of each limit on a quiet
                                 machine, and a busy one is slower.

LOG is ctest's Testing/Temporary/LastTest.log (each program's whole output)."""
import json
import os
import re
import subprocess
import sys

args = [a for a in sys.argv[1:] if a != "--times"]
times = "--times" in sys.argv[1:]
log = args[0] if args else "Testing/Temporary/LastTest.log"
try:
    text = open(log, encoding="utf-8", errors="replace").read()
except OSError:
    sys.exit(0)

sections = re.split(r"^\d+/\d+ Testing: ", text, flags=re.M)[1:]


def failed_cases():
    # The programs ctest counts as failed, where it says (LastTestsFailed.log beside the log):
    # a section's own status line is not always where it is looked for.
    try:
        listed = {l.split(":", 1)[-1].strip() for l in open(os.path.join(os.path.dirname(log), "LastTestsFailed.log"))}
    except OSError:
        listed = None
    found = set()
    for section in sections:
        name = section.split("\n", 1)[0].strip()
        if listed is not None:
            if name not in listed:
                continue
            found.add(name)
        elif re.search(r"^Test Passed\.", section, flags=re.M):
            continue
        running = {}
        failed = []
        # A line of the program's own may run into gtest's (a warning on stderr without its
        # line end), so the markers are looked for anywhere in a line.
        for line in section.splitlines():
            m = re.search(r"\[ RUN      \] (\S+)", line)
            if m:
                running[m.group(1)] = True
                continue
            m = re.search(r"\[       OK \] (\S+)", line)
            if m:
                running.pop(m.group(1), None)
                continue
            # A case's own line gives its time; the summary's repeats the names.
            m = re.search(r"\[  FAILED  \] ([^\s,]+\.[^\s,]+)(?:, where .*)? \(\d+ ms\)", line)
            if m:
                if m.group(1) not in failed:
                    failed.append(m.group(1))
                running.pop(m.group(1), None)
                continue
            m = re.search(r"\[  SKIPPED \] (\S+)", line)
            if m:
                running.pop(m.group(1), None)
        cases = failed + [c + " (hung or crashed)" for c in running]
        if cases:
            for c in cases:
                print(f"{name}: {c}")
        else:
            print(f"{name}: (no case named in its output)")
    for name in sorted((listed or set()) - found):
        print(f"{name}: (its output not found in {os.path.basename(log)})")


def limits():
    """Each entry's ctest limit and case limit, in seconds (0: none)."""
    # ctest, even only listing, writes its LastTest.log afresh: the run's log is put back, or
    # the failed cases read from it next would be lost.
    kept = None
    try:
        with open(log, "rb") as f:
            kept = f.read()
    except OSError:
        pass
    try:
        out = subprocess.run(["ctest", "--show-only=json-v1"], capture_output=True, text=True, timeout=60).stdout
        tests = json.loads(out).get("tests", [])
    except (OSError, ValueError, subprocess.SubprocessError):
        return {}
    finally:
        if kept is not None:
            with open(log, "wb") as f:
                f.write(kept)
    found = {}
    for t in tests:
        entry, case = 0.0, 0.0
        for p in t.get("properties", []):
            if p.get("name") == "TIMEOUT":
                entry = float(p.get("value") or 0)
            elif p.get("name") == "ENVIRONMENT":
                for v in p.get("value") or []:
                    if v.startswith("QUILLON_CASE_LIMIT="):
                        case = float(v.split("=", 1)[1] or 0)
        found[t.get("name")] = (entry, case)
    return found


def share(seconds, limit):
    if not limit:
        return "       (no limit)"
    part = seconds / limit
    mark = "  over a third" if part > 1 / 3 else ""
    return f"of {limit:5.0f} s {part:4.0%}{mark}"


def time_report():
    known = limits()
    entries, cases, quiet = [], [], []
    for section in sections:
        name = section.split("\n", 1)[0].strip()
        entry_limit = known.get(name, (0.0, 0.0))[0]
        m = re.search(r"^Test time =\s*([\d.]+) sec", section, flags=re.M)
        if m:
            entries.append((float(m.group(1)), name, entry_limit))
        for m in re.finditer(r"^\[ {7}OK \] (\S+) \((\d+) ms\)|^\[  FAILED  \] ([^\s,]+)(?:, where .*)? \((\d+) ms\)",
                             section, flags=re.M):
            case, ms = (m.group(1), m.group(2)) if m.group(1) else (m.group(3) + " (failed)", m.group(4))
            cases.append((int(ms) / 1000, case, name, entry_limit))
        for m in re.finditer(r"^\[  QUIET   \] (.*)$", section, flags=re.M):
            quiet.append(f"{name}: {m.group(1)}")
    if not entries:
        return
    try:
        load = " ".join(open("/proc/loadavg").read().split()[:3])
    except OSError:
        load = "unknown"
    print()
    print(f"Time against the limits (a third of each on a quiet machine is the goal; load average now {load}, "
          f"{os.cpu_count()} cores):")
    print("  the slowest programs (ctest entries):")
    for seconds, name, limit in sorted(entries, reverse=True)[:8]:
        print(f"    {name:<28} {seconds:7.1f} s {share(seconds, limit)}")
    print("  the slowest cases:")
    for seconds, case, name, limit in sorted(cases, reverse=True)[:12]:
        print(f"    {case} ({name}): {seconds:.1f} s {share(seconds, limit)}")
    if quiet:
        print("  waits without progress over a third of the case watchdog's limit:")
        for q in quiet[:12]:
            print(f"    {q}")


if times:
    time_report()
else:
    failed_cases()
