#!/usr/bin/env python3
"""Runs each workload in script bytecode (hv_peers) and in Lua 5.4, back to back for several rounds,
alternating which side goes first, and prints the median per-round ratio of script time to Lua time.

    run_peers.py <hv_peers> <directory of the .lua files> [rounds]

Each side reports its own CPU time for the workload (start-up excluded) and a check value; the check
values of both sides must agree."""
import statistics
import subprocess
import sys

WORKLOADS = ["loop", "bare", "calls", "fib"]


def run(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), out[1]


def main():
    peers, directory = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    print(f"{'workload':<10}{'script ms':>12}{'lua ms':>12}{'ratio':>9}   (median of {rounds} rounds)")
    worst = 0.0
    for workload in WORKLOADS:
        sides = {"script": [peers, workload], "lua": ["lua5.4", f"{directory}/{workload}.lua"]}
        ratios, times = [], {"script": [], "lua": []}
        for round_ in range(rounds):
            order = ["script", "lua"] if round_ % 2 == 0 else ["lua", "script"]
            results = {side: run(sides[side]) for side in order}
            if results["script"][1] != results["lua"][1]:
                sys.exit(f"{workload}: script gives {results['script'][1]}, lua {results['lua'][1]}")
            for side in order:
                times[side].append(results[side][0])
            ratios.append(results["script"][0] / max(results["lua"][0], 1e-9))
        ratio = statistics.median(ratios)
        worst = max(worst, ratio)
        print(f"{workload:<10}{statistics.median(times['script']) * 1e3:>12.1f}"
              f"{statistics.median(times['lua']) * 1e3:>12.1f}{ratio:>9.2f}")
    print(f"worst ratio {worst:.2f}")


if __name__ == "__main__":
    main()
