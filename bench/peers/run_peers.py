#!/usr/bin/env python3
"""Runs each workload (and the loop workloads also in other loop shapes) in the script language (hv_peers),
in Lua 5.4 and in LuaJIT's interpreter (luajit -joff), back to back for several rounds, rotating which side
goes first, and prints the median per-round ratio of script time to Lua time, and beside it the same ratio
against LuaJIT's interpreter as a reference.

    run_peers.py <hv_peers> <directory of the .lua files> [rounds]

Each side reports its own CPU time for the workload (start-up excluded) and a check value; the check
values of all sides must agree."""
import math
import statistics
import subprocess
import sys

WORKLOADS = ["bare", "loop", "calls", "fib", "fields", "virtual", "arrays", "strings", "states", "turns"]
# The loop workloads again in other loop shapes (PeerLoops.qc), each against the same Lua twin.
SHAPES = ["le", "down", "ne", "while", "until", "float", "gt"]
SHAPED = ["bare", "loop", "calls"]
SIDES = ["script", "lua", "luajit"]


def run(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return float(out[0]), out[1]


def main():
    peers, directory = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    print(f"{'workload':<13}{'script ms':>11}{'lua ms':>9}{'ratio':>8}{'jit-off ms':>12}{'ratio':>8}"
          f"   (median of {rounds} rounds)")
    lua_ratios, jit_ratios = [], []
    rows = WORKLOADS + [f"{workload}:{shape}" for workload in SHAPED for shape in SHAPES]
    for workload in rows:
        script = f"{directory}/{workload.split(':')[0]}.lua"
        commands = {"script": [peers, workload], "lua": ["lua5.4", script], "luajit": ["luajit", "-joff", script]}
        times = {side: [] for side in SIDES}
        ratios = {"lua": [], "luajit": []}
        for round_ in range(rounds):
            order = SIDES[round_ % 3:] + SIDES[:round_ % 3]
            results = {side: run(commands[side]) for side in order}
            for side in SIDES:
                if results[side][1] != results["script"][1]:
                    sys.exit(f"{workload}: script gives {results['script'][1]}, {side} {results[side][1]}")
                times[side].append(results[side][0])
            for side in ratios:
                ratios[side].append(results["script"][0] / max(results[side][0], 1e-9))
        lua_ratios.append(statistics.median(ratios["lua"]))
        jit_ratios.append(statistics.median(ratios["luajit"]))
        median_ms = {side: statistics.median(times[side]) * 1e3 for side in SIDES}
        print(f"{workload:<13}{median_ms['script']:>11.1f}{median_ms['lua']:>9.1f}{lua_ratios[-1]:>8.2f}"
              f"{median_ms['luajit']:>12.1f}{jit_ratios[-1]:>8.2f}")

    def geometric_mean(values):
        return math.exp(sum(math.log(v) for v in values) / len(values))

    print(f"worst ratio {max(lua_ratios):.2f} (jit-off {max(jit_ratios):.2f}), "
          f"geometric mean {geometric_mean(lua_ratios):.2f} (jit-off {geometric_mean(jit_ratios):.2f})")


if __name__ == "__main__":
    main()
