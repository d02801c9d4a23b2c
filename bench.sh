#!/usr/bin/env bash
# Builds the benchmarks in a Release build (no sanitizers, no tests) and runs them.
#   ./bench.sh [filter]     Google Benchmark programs, optionally only those matching the filter
#   ./bench.sh peers [rounds] [old hv_peers]
#                           the same workloads in the script language and in Lua 5.4, run back to back for
#                           several rounds (rotating which goes first); prints the median of the per-round
#                           time ratios, and beside them the ratios against LuaJIT's interpreter
#                           (luajit -joff) as a reference. Given an older hv_peers (say the build-bench/bench/
#                           hv_peers of a checkout of main; it reads the package Peers of its own build), that
#                           runs as a fourth side in the same rotation, and a new/old column compares the two
#                           binaries measured interleaved
#   ./bench.sh compare <old hv_bench> [filter] [rounds]
#                           an older hv_bench (say the build-bench/bench/hv_bench of an older checkout) and this
#                           one, each of the filter's benchmarks run in both back to back (which first alternating),
#                           at least 5 rounds (the default); prints per benchmark the old and the new median and
#                           new/old (wall clock, and processor time beside it)
#   ./bench.sh scale [rounds]
#                           the level builds' ratios in one run: the light build on N threads against one (with
#                           N), the many-sided CSG add of 16384 against 4096 sides, ear clipping of the 200k-point
#                           comb against the 20k-point one (median of the rounds' ratios), and the medians of the
#                           maze's buildPaths and of the list window benchmarks
#   HV_JOBS=n               parallel build jobs (default: all cores)
set -euo pipefail
old_peers=""
if [ "${1:-}" = peers ] && [ -n "${3:-}" ]; then old_peers=$(realpath "$3"); fi
old_bench=""
if [ "${1:-}" = compare ]; then
  if [ -z "${2:-}" ]; then echo "usage: ./bench.sh compare <old hv_bench> [filter] [rounds]" >&2; exit 2; fi
  old_bench=$(realpath "$2")
fi
cd "$(dirname "$0")"
scripts/install-deps.sh
build=build-bench
jobs=${HV_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHV_SANITIZE=OFF -DHV_BUILD_TESTS=OFF \
  -DHV_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

if [ "${1:-}" = peers ]; then
  # Lua and LuaJIT are benchmark-only dependencies: installed here, not by the project's dependency script.
  if ! command -v lua5.4 >/dev/null || ! command -v luajit >/dev/null; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get install -y -qq --no-install-recommends lua5.4 luajit >/dev/null
  fi
  exec python3 bench/peers/run_peers.py "$build/bench/hv_peers" bench/peers "${2:-5}" ${old_peers:+"$old_peers"}
fi

case "${1:-}" in
compare) exec python3 bench/side_by_side.py compare "$old_bench" "$build/bench/hv_bench" "${3:-}" "${4:-5}" ;;
scale) exec python3 bench/side_by_side.py scale "$build/bench/hv_bench" "${2:-5}" ;;
esac

filter=()
if [ $# -gt 0 ]; then filter=(--benchmark_filter="$1"); fi
"$build/bench/hv_bench" "${filter[@]}"
