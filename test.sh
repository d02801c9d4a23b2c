#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test through CTest.
#   ./test.sh [ctest options...]      e.g. ./test.sh -R PackageWriter
#   With no test selection (-R, -E, -L, -LE, -I, --tests-from-file) every test binary runs in a few
#   processes, each running its share of the cases ("<binary>.shard-<i>"); a selection picks from the
#   single cases, each run in a process of its own (label "case").
#   HV_JOBS=n or CMAKE_BUILD_PARALLEL_LEVEL=n: parallel build and test jobs (HV_JOBS wins; default: all cores)
#   HV_TEST_BUILD_DIR=dir             build directory (default: build-test)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
source scripts/build-steps.sh
build=${HV_TEST_BUILD_DIR:-build-test}
jobs=$hv_jobs
# Paths are hashed relative to the checkout, so a fresh clone hits the cache
# that an earlier clone filled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Line tables only (-g1): what the sanitizers' reports need, at a tenth less compile time than full debug
# information.
hv_configure "$build" -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_WERROR=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1 -ffile-prefix-map=$PWD/="
hv_build "$build"
cd "$build"
# GL tests draw on Mesa's llvmpipe; one rasteriser thread per test process keeps many tests in parallel
# from oversubscribing the cores (and LeakSanitizer's stop of every thread at exit cheap).
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1
selection=(-LE '^case$')
for arg in "$@"; do
  case "$arg" in
  -R* | -E* | -L* | -I* | --tests-regex* | --exclude-regex* | --label-regex* | --label-exclude* | \
    --tests-information* | --tests-from-file* | --exclude-from-file*) selection=() ;;
  esac
done
ctest --output-on-failure -j "$jobs" --timeout 300 "${selection[@]}" "$@"
