#!/usr/bin/env bash
# Builds the fuzz entry points with clang and libFuzzer and runs them:
#   scripts/fuzz.sh fuzz_package_file [libFuzzer options...]   one entry point, until stopped
#   scripts/fuzz.sh --all <seconds> [libFuzzer options...]     every entry point, four at a time, <seconds>
#                                                              each, then one line each: executions, rate,
#                                                              peak memory and findings; status 1 when a
#                                                              run found something or stopped early
#   HV_FUZZ_ENTRIES="fuzz_a fuzz_b"                            --all runs only these (a sitting spread over
#                                                              sessions)
#   HV_JOBS=n                                                  parallel build jobs (default: all cores)
# New inputs go to build-fuzz/corpus-<name>; with --all the log of each run is build-fuzz/logs/<name>.log and
# what it found lands in build-fuzz/findings-<name>/. New crashers belong in tests/fuzz/corpus/<name>/ as
# regression fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 1; }
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHV_LIBFUZZER=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DHV_BUILD_BENCH=OFF >/dev/null
jobs=${HV_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Options an entry point runs with unless given others (a later option wins): the input size where the
# entry point's work grows with it faster than the input (a package's tables, a body's loops), so that
# every input stays quick (property_text reads each text sixteen times; a kilobyte holds any value text
# worth trying; export_loading creates every export and walks each one's class chain, and a kilobyte
# holds about a hundred table rows: its corpus cut to one kilobyte reached all but 16 of the 4,877 edges
# it reached cut to two, and ran 1.6 times as fast); -close_fd_mask=2 where the code under test warns on
# standard error for most inputs (writing the warnings cost a fifth of the run; libFuzzer's and the
# sanitizers' reports still reach the log); -reload=0 everywhere: each entry point runs as one process,
# so no other process adds to its corpus folder, and listing a folder of ten thousand inputs every second
# cost a twentieth of a run. The sanitizer settings compiled into the fuzz builds are in
# tests/fuzz/FuzzSanitizerOptions.cpp; the reset intervals and budgets in each entry point's comment.
default_options() {
  local options="-reload=0"
  case "$1" in
    fuzz_linker | fuzz_step_frame | fuzz_prepared_code | fuzz_system_natives | fuzz_property_text | \
      fuzz_export_loading)
      options+=" -max_len=1024" ;;
    fuzz_tagged_properties) options+=" -close_fd_mask=2" ;;
    # The loader's bounds hold a module to 2^24 cells and 2^26 sample floats, some 370 MB at most.
    fuzz_it_module) options+=" -rss_limit_mb=768 -timeout=10" ;;
  esac
  echo "$options"
}

# The stat line `name` of a libFuzzer log (printed with -print_final_stats=1), or 0 when the run left none.
final_stat() {
  local value
  value=$(grep -o "stat::$1: *[0-9]*" "$2" | tail -1 | grep -o '[0-9]*$' || true)
  echo "${value:-0}"
}

# Runs one entry point for `seconds` and leaves its summary line in build-fuzz/logs/<name>.summary: the line
# ends with the status when the run stopped early, and starts with "!" when the run stopped early or found
# something.
run_one() {
  local name=$1 seconds=$2
  shift 2
  mkdir -p "build-fuzz/corpus-$name" "build-fuzz/findings-$name"
  local log="build-fuzz/logs/$name.log"
  local start end status=0
  start=$(date +%s)
  # shellcheck disable=SC2046
  "build-fuzz/tests/fuzz/$name" "build-fuzz/corpus-$name" "tests/fuzz/corpus/$name" $(default_options "$name") \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build-fuzz/findings-$name/" "$@" \
    >"$log" 2>&1 || status=$?
  end=$(date +%s)
  local executions peak elapsed findings
  executions=$(final_stat number_of_executed_units "$log")
  peak=$(final_stat peak_rss_mb "$log")
  elapsed=$((end - start > 0 ? end - start : 1))
  findings=$(find "build-fuzz/findings-$name" -type f | wc -l)
  local line
  line=$(printf '%-28s %12s executions %9s/s %6s MB peak %3s findings' \
    "$name" "$executions" "$((executions / elapsed))" "$peak" "$findings")
  [ "$status" -eq 0 ] || line+=" (stopped with status $status, see $log)"
  [ "$status" -eq 0 ] && [ "$findings" -eq 0 ] || line="!$line"
  echo "$line" >"build-fuzz/logs/$name.summary"
}

# Four entry points run at a time, each on one core; a line is printed as each ends, and all of them in
# name order at the end.
run_all() {
  local seconds=${1:?seconds per entry point}
  shift
  local names=()
  if [ -n "${HV_FUZZ_ENTRIES:-}" ]; then
    read -r -a names <<<"$HV_FUZZ_ENTRIES"
  else
    for source in tests/fuzz/fuzz_*.cpp; do
      names+=("$(basename "$source" .cpp)")
    done
  fi
  cmake --build build-fuzz -j "$jobs" --target "${names[@]}"
  mkdir -p build-fuzz/logs
  local running=0
  for name in "${names[@]}"; do
    rm -f "build-fuzz/logs/$name.summary"
    if [ "$running" -ge 4 ]; then
      wait -n || true
      running=$((running - 1))
    fi
    (run_one "$name" "$seconds" "$@" && sed 's/^!//' "build-fuzz/logs/$name.summary") &
    running=$((running + 1))
  done
  wait || true
  local failed=0
  echo
  for name in "${names[@]}"; do
    local line
    line=$(cat "build-fuzz/logs/$name.summary" 2>/dev/null || echo "!$name: no summary")
    [ "${line:0:1}" != "!" ] || failed=1
    echo "${line#!}"
  done
  return "$failed"
}

if [ "${1:-}" = "--all" ]; then
  shift
  run_all "$@"
  exit $?
fi

target=${1:?name of a fuzz entry point, or --all <seconds>}
shift
cmake --build build-fuzz -j "$jobs" --target "$target"
mkdir -p "build-fuzz/corpus-$target"
# shellcheck disable=SC2046
exec "build-fuzz/tests/fuzz/$target" "build-fuzz/corpus-$target" "tests/fuzz/corpus/$target" \
  $(default_options "$target") "$@"
