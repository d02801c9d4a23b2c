#!/usr/bin/env bash
# Builds one test target under ThreadSanitizer in build-tsan, for the tsan-*.sh scripts that source this
# file; only the layers the target links are built.
#   HV_JOBS=n     parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
tsanBuild=build-tsan
jobs=${HV_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B "$tsanBuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_SANITIZE=OFF -DHV_WERROR=ON \
  -DHV_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$tsanBuild" -j "$jobs" --target "$1"
# halt_on_error: a reported race fails the run rather than scrolling past.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
