#!/usr/bin/env bash
# Builds the light build's thread tests under ThreadSanitizer and runs them: the build pool's batches and
# failures, and whole light builds shared out to worker threads (byte comparisons against one thread, and
# builds stopped by a signal on the workers). Only the world layer and those below it are built, in
# build-tsan.
#   scripts/tsan-light.sh [gtest options...]
#   HV_JOBS=n     parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-tsan
jobs=${HV_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_SANITIZE=OFF -DHV_WERROR=ON \
  -DHV_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j "$jobs" --target hv_light_thread_tests
# halt_on_error: a reported race fails the run rather than scrolling past.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$build/tests/hv_light_thread_tests" "$@"
