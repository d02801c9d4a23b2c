#!/usr/bin/env python3
"""Runs each workload (and the loop workloads also in other loop shapes) in the script language (hv_peers),
in Lua 5.4 and in LuaJIT's interpreter (luajit -joff), back to back for several rounds, rotating which side
goes first, and prints the median per-round ratio of script time to Lua time, and beside it the same ratio
against LuaJIT's interpreter as a reference.

    run_peers.py <hv_peers> <directory of the .lua files> [rounds] [old hv_peers]

Each side reports its own CPU time for the workload (start-up excluded) and a check value; the check
values of all sides must agree. Given an older hv_peers, it runs as a fourth side in the same rotation, so
that old and new are measured interleaved, and a new/old column (the median per-round ratio) is added; a
workload the old binary does not know shows "-" there."""
import math
import statistics
import subprocess
import sys

WORKLOADS = ["bare", "loop", "calls", "fib", "fields", "virtual", "arrays", "strings", "states", "turns",
             "chains", "sort", "interp", "guards", "tak", "floats", "sieve"]
# The loop workloads again in other loop shapes (PeerLoops.qc), each against the same Lua twin.
SHAPES = ["le", "down", "ne", "while", "until", "float", "gt"]
SHAPED = ["bare", "loop", "calls"]
# hv_peers exits with this status when it does not know the workload (its usage message).
UNKNOWN_WORKLOAD = 2


class UnknownWorkload(Exception):
    pass


def run(command, may_not_know):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode == UNKNOWN_WORKLOAD and may_not_know:
        raise UnknownWorkload()
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    out = result.stdout.split()
    return float(out[0]), out[1]


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    peers, directory = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    old = sys.argv[4] if len(sys.argv) > 4 else None
    header = f"{'workload':<13}{'script ms':>11}{'lua ms':>9}{'ratio':>8}{'jit-off ms':>12}{'ratio':>8}"
    if old:
        header += f"{'old ms':>10}{'new/old':>9}"
    print(f"{header}   (median of {rounds} rounds)")
    ratios_of = {"lua": [], "luajit": [], "old": []}
    rows = WORKLOADS + [f"{workload}:{shape}" for workload in SHAPED for shape in SHAPES]
    for workload in rows:
        script = f"{directory}/{workload.split(':')[0]}.lua"
        commands = {"script": [peers, workload], "lua": ["lua5.4", script], "luajit": ["luajit", "-joff", script]}
        if old:
            commands["old"] = [old, workload]
        sides = list(commands)
        times = {side: [] for side in sides}
        ratios = {side: [] for side in sides if side != "script"}
        for round_ in range(rounds):
            order = sides[round_ % len(sides):] + sides[:round_ % len(sides)]
            results = {}
            for side in order:
                try:
                    results[side] = run(commands[side], side == "old")
                except UnknownWorkload:
                    # The old binary predates this workload: measure the others without it.
                    sides.remove(side)
                    del times[side], ratios[side]
            for side in sides:
                if results[side][1] != results["script"][1]:
                    sys.exit(f"{workload}: script gives {results['script'][1]}, {side} {results[side][1]}")
                times[side].append(results[side][0])
            for side in ratios:
                ratios[side].append(results["script"][0] / max(results[side][0], 1e-9))
        median_ms = {side: statistics.median(times[side]) * 1e3 for side in sides}
        median_ratio = {side: statistics.median(ratios[side]) for side in ratios}
        for side in median_ratio:
            ratios_of[side].append(median_ratio[side])
        line = (f"{workload:<13}{median_ms['script']:>11.1f}{median_ms['lua']:>9.1f}{median_ratio['lua']:>8.2f}"
                f"{median_ms['luajit']:>12.1f}{median_ratio['luajit']:>8.2f}")
        if "old" in median_ratio:
            line += f"{median_ms['old']:>10.1f}{median_ratio['old']:>9.2f}"
        elif old:
            line += f"{'-':>10}{'-':>9}"
        print(line, flush=True)

    print(f"worst ratio {max(ratios_of['lua']):.2f} (jit-off {max(ratios_of['luajit']):.2f}), "
          f"geometric mean {geometric_mean(ratios_of['lua']):.2f} (jit-off {geometric_mean(ratios_of['luajit']):.2f})")
    if ratios_of["old"]:
        print(f"new/old over the {len(ratios_of['old'])} workloads both know: geometric mean "
              f"{geometric_mean(ratios_of['old']):.2f}, from {min(ratios_of['old']):.2f} to "
              f"{max(ratios_of['old']):.2f}")


if __name__ == "__main__":
    main()
