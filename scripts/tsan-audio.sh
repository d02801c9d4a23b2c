#!/usr/bin/env bash
# Builds the audio thread tests under ThreadSanitizer and runs them: the null device's thread mixes while
# the main thread opens and closes audio, plays, stops, changes volumes and shuts down. Only the audio layer
# and those below it are built.
#   scripts/tsan-audio.sh [gtest options...]
#   HV_JOBS=n     parallel build jobs (default: all cores)
set -euo pipefail
source "$(dirname "$0")/tsan-build.sh" hv_audio_thread_tests
SDL_AUDIODRIVER=dummy "$tsanBuild/tests/hv_audio_thread_tests" "$@"
