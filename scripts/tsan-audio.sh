#!/usr/bin/env bash
# Builds the audio thread tests under ThreadSanitizer and runs them: the null device's thread mixes while
# the main thread opens and closes audio, plays, stops, changes volumes and shuts down. Only the audio layer
# and those below it are built, in build-tsan.
#   scripts/tsan-audio.sh [gtest options...]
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
cmake --build "$build" -j "$jobs" --target hv_audio_thread_tests
# halt_on_error: a reported race fails the run rather than scrolling past.
SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$build/tests/hv_audio_thread_tests" "$@"
