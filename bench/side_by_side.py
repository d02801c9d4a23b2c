#!/usr/bin/env python3
"""Ratios rather than absolute times, for ./bench.sh (see its header).

  side_by_side.py compare <old hv_bench> <new hv_bench> [filter] [rounds]
      Runs each of the filter's benchmarks in the two programs back to back (which goes first alternating),
      round after round; prints per benchmark the median of the old and of the new times and new/old, for
      the wall clock and for the processor time.
  side_by_side.py scale <hv_bench> [rounds]
      The size and thread ratios of the level builds in one run: the light build on N threads against one,
      the many-sided CSG add 16384 against 4096 sides, ear clipping of the 200k-point comb against the
      20k-point one, and the times of the maze's path build and the list window.
"""

import json
import re
import statistics
import subprocess
import sys


def run(binary, benchmark_filter):
    """One run of the program: {name: benchmark entry} of its JSON report."""
    out = subprocess.run([binary, "--benchmark_filter=" + benchmark_filter, "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    entries = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit("%s: %s: %s" % (binary, entry["name"], entry.get("error_message", "error")))
        if entry.get("run_type", "iteration") == "iteration":
            entries[entry["name"]] = entry
    return entries


def to_ms(entry, key):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry.get("time_unit", "ns")]
    return entry[key] * scale


def listed(binary, benchmark_filter):
    out = subprocess.run([binary, "--benchmark_filter=" + benchmark_filter, "--benchmark_list_tests"],
                         check=True, capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


def compare(old, new, benchmark_filter, rounds):
    # Benchmark by benchmark, the two programs back to back, so that a load that comes and goes falls on
    # both sides of a pair alike.
    times = {}  # name -> side -> key -> [ms]
    names = listed(new, benchmark_filter)
    for r in range(rounds):
        for i, name in enumerate(names):
            sides = [("old", old), ("new", new)]
            if (r + i) % 2:
                sides.reverse()
            for side, binary in sides:
                for found, entry in run(binary, "^" + re.escape(name) + "$").items():
                    for key in ("real_time", "cpu_time"):
                        times.setdefault(found, {}).setdefault(side, {}).setdefault(key, []).append(
                            to_ms(entry, key))
    print("%d rounds, old %s, new %s" % (rounds, old, new))
    print("%-56s %12s %12s %9s %9s" % ("benchmark", "old ms", "new ms", "new/old", "cpu n/o"))
    for name, sides in times.items():
        if "old" not in sides or "new" not in sides:
            print("%-56s only in the %s program" % (name, next(iter(sides))))
            continue
        o, n = (statistics.median(sides[s]["real_time"]) for s in ("old", "new"))
        oc, nc = (statistics.median(sides[s]["cpu_time"]) for s in ("old", "new"))
        print("%-56s %12.3f %12.3f %9.3f %9.3f" % (name, o, n, n / o if o else 0, nc / oc if oc else 0))


def scale(binary, rounds):
    # Benchmarks that time both sides in their own interleaved rounds report the medians and the ratio.
    inner = run(binary, "^BM_LightBuildThreads/|^BM_ManySidedCsgAdd/")
    rows = []
    for name, entry in inner.items():
        if name.startswith("BM_LightBuildThreads"):
            rows.append(("light build, %d threads / 1" % entry.get("threads", 0),
                         entry.get("one_thread_ms", 0), entry.get("pool_ms", 0), entry.get("ratio", 0)))
        else:
            rows.append(("many-sided CSG add, 16384 / 4096 sides",
                         entry.get("smaller_ms", 0), entry.get("larger_ms", 0), entry.get("ratio", 0)))
    # The others in rounds of one run each, the ratio taken within a round.
    small, large, paths, lists = [], [], [], {}
    for _ in range(rounds):
        entries = run(binary, "^triangulate/1/(20000|200000)$|^BM_BuildPathsInAMaze$|^BM_ListWindow")
        small.append(to_ms(entries["triangulate/1/20000"], "cpu_time"))
        large.append(to_ms(entries["triangulate/1/200000"], "cpu_time"))
        paths.append(to_ms(entries["BM_BuildPathsInAMaze"], "real_time"))
        for name, entry in entries.items():
            if name.startswith("BM_ListWindow"):
                lists.setdefault(name, []).append(to_ms(entry, "real_time"))
    clipping = statistics.median(l / s for s, l in zip(small, large))
    rows.append(("ear clipping, comb 200k / 20k points (cpu)", statistics.median(small), statistics.median(large),
                 clipping))
    print("%-44s %12s %12s %9s" % ("ratio", "base ms", "scaled ms", "ratio"))
    for label, base, scaled, ratio in rows:
        print("%-44s %12.3f %12.3f %9.3f" % (label, base, scaled, ratio))
    print("%-44s %12.3f  (median of %d rounds)" % ("buildPaths, 50-room maze", statistics.median(paths), rounds))
    for name, values in lists.items():
        print("%-44s %12.3f" % (name, statistics.median(values)))


def main(argv):
    if len(argv) >= 3 and argv[0] == "compare":
        compare(argv[1], argv[2], argv[3] if len(argv) > 3 else "", max(5, int(argv[4]) if len(argv) > 4 else 5))
    elif len(argv) >= 2 and argv[0] == "scale":
        scale(argv[1], max(5, int(argv[2]) if len(argv) > 2 else 5))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
