#!/usr/bin/env python3
"""Runs commands by turns (one of each a round, the order shuffled each round) and reports each
one's median wall time and user+sys CPU, and its ratio to the first command: the ratio of the
medians, and the median of the ratios within a round (the runs next to each other, so a change
of the machine's load weighs on both).

    start_turns.py ROUNDS WARMUP OUT.json NAME=COMMAND [NAME=COMMAND ...]

The first command is the reference (the bare program). Commands are split on spaces (no shell).
"""
import json
import os
import random
import statistics
import subprocess
import sys
import time


def run(argv):
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    code = os.waitstatus_to_exitcode(status)
    return wall * 1000, (ru.ru_utime + ru.ru_stime) * 1000, code


def main():
    rounds, warmup, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    cmds = []
    for a in sys.argv[4:]:
        name, _, cmd = a.partition("=")
        cmds.append((name, cmd.split()))
    rng = random.Random(1)
    wall = {n: [] for n, _ in cmds}
    cpu = {n: [] for n, _ in cmds}
    failed = {n: 0 for n, _ in cmds}
    load = [os.getloadavg()[0]]
    for r in range(warmup + rounds):
        order = list(cmds)
        rng.shuffle(order)
        for name, argv in order:
            w, c, code = run(argv)
            if code != 0:
                failed[name] += 1
            if r >= warmup:
                wall[name].append(w)
                cpu[name].append(c)
        if r % 10 == 0:
            load.append(os.getloadavg()[0])
    load.append(os.getloadavg()[0])
    ref = cmds[0][0]
    report = {"rounds": rounds, "load_min": min(load), "load_max": max(load), "commands": {}}
    print(f"{rounds} rounds (+{warmup} warm-up), load average {min(load):.1f}-{max(load):.1f}")
    print(f"{'':14} {'wall ms':>9} {'x ref':>6} {'x pairs':>8} {'cpu ms':>8} {'x ref':>6} {'x pairs':>8}")
    for name, argv in cmds:
        mw, mc = statistics.median(wall[name]), statistics.median(cpu[name])
        pw = statistics.median(a / b for a, b in zip(wall[name], wall[ref]))
        pc = statistics.median(a / b for a, b in zip(cpu[name], cpu[ref]))
        rw, rc = mw / statistics.median(wall[ref]), mc / statistics.median(cpu[ref])
        report["commands"][name] = {"command": " ".join(argv), "wall_ms": wall[name], "cpu_ms": cpu[name],
                                    "median_wall_ms": mw, "median_cpu_ms": mc, "wall_ratio": rw,
                                    "wall_ratio_pairs": pw, "cpu_ratio": rc, "cpu_ratio_pairs": pc,
                                    "failed": failed[name]}
        bad = f"  ({failed[name]} runs failed)" if failed[name] else ""
        print(f"{name:14} {mw:9.1f} {rw:6.2f} {pw:8.2f} {mc:8.1f} {rc:6.2f} {pc:8.2f}{bad}")
    with open(out, "w") as f:
        json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
