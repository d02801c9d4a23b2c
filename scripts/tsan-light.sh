#!/usr/bin/env bash
# Builds the light build's thread tests under ThreadSanitizer and runs them: the build pool's batches and
# failures, and whole light builds shared out to worker threads (byte comparisons against one thread, and
# builds stopped by a signal on the workers). Only the world layer and those below it are built.
#   scripts/tsan-light.sh [gtest options...]
#   HV_JOBS=n     parallel build jobs (default: all cores)
set -euo pipefail
source "$(dirname "$0")/tsan-build.sh" hv_light_thread_tests
"$tsanBuild/tests/hv_light_thread_tests" "$@"
