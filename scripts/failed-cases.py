#!/usr/bin/env python3
"""Names the test cases behind the programs a ctest run failed.

Reads ctest's Testing/Temporary/LastTest.log (each program's whole output) and prints one
line a case: a gtest case that failed, or the case that was running when its program was
stopped (a time limit, a crash), marked "(hung or crashed)". A program whose output names
no case is named alone."""
import re
import sys

log = sys.argv[1] if len(sys.argv) > 1 else "Testing/Temporary/LastTest.log"
try:
    text = open(log, encoding="utf-8", errors="replace").read()
except OSError:
    sys.exit(0)

sections = re.split(r"^\d+/\d+ Testing: ", text, flags=re.M)[1:]
for section in sections:
    name = section.split("\n", 1)[0].strip()
    if re.search(r"^Test Passed\.", section, flags=re.M):
        continue
    running = {}
    failed = []
    for line in section.splitlines():
        m = re.match(r"\[ RUN      \] (\S+)", line)
        if m:
            running[m.group(1)] = True
            continue
        m = re.match(r"\[       OK \] (\S+)", line)
        if m:
            running.pop(m.group(1), None)
            continue
        m = re.match(r"\[  FAILED  \] ([^\s,]+\.[^\s,]+)", line)
        if m:
            if m.group(1) in running:
                failed.append(m.group(1))
            running.pop(m.group(1), None)
            continue
        m = re.match(r"\[  SKIPPED \] (\S+)", line)
        if m:
            running.pop(m.group(1), None)
    cases = failed + [c + " (hung or crashed)" for c in running]
    if cases:
        for c in cases:
            print(f"{name}: {c}")
    else:
        print(f"{name}: (no case named in its output)")
