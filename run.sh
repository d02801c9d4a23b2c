#!/usr/bin/env bash
# Installs what is missing, makes a release build (the program, the headless world runner hv_world_run in
# build-release/tools and the project's own game-data tree) and starts the editor; returns its exit status.
#   ./run.sh [options]     the editor's options (--frames, --at, --new, ... and a map); passed through
#   ./run.sh               the editor opens its default map, 01_NYC_TELMARIsland: the built tree's demo map
#   HV_JOBS=n or CMAKE_BUILD_PARALLEL_LEVEL=n: parallel build jobs (HV_JOBS wins; default: all cores)
# Installed game data ($HALVAN_GAME_DATA, beside the AppImage or the program, Steam libraries) is used
# before the built tree, and then its own map of that name is opened.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
source scripts/build-steps.sh
build=build-release
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
hv_configure "$build" -DCMAKE_BUILD_TYPE=Release -DHV_SANITIZE=OFF -DHV_BUILD_TESTS=OFF -DHV_BUILD_BENCH=OFF
hv_build "$build" quarneled hv_world_run hv_gamedata

status=0
"$build/src/quarneled" "$@" || status=$?
exit "$status"
