# The configure and build steps that run.sh and test.sh share; sourced, not run.
#   HV_JOBS, else CMAKE_BUILD_PARALLEL_LEVEL, else all cores: parallel jobs.
# The configure step is quiet unless it fails; the build shows ninja's progress and nothing when there is
# nothing to build. A failure prints its errors and ends the calling script with the step's status.

hv_jobs=${HV_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}}

# hv_configure <build dir> <cmake options...>
hv_configure() {
    local build=$1 log status=0
    shift
    mkdir -p "$build"
    log="$build/configure.log"
    cmake -S . -B "$build" -G Ninja "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        echo "configure failed (status $status); its output is in $log" >&2
        exit "$status"
    fi
}

# hv_build <build dir> [targets...]
hv_build() {
    local build=$1 status=0
    shift
    local targets=()
    [ "$#" -gt 0 ] && targets=(--target "$@")
    # A dry run first: ninja says "no work to do" even when asked to be quiet about progress.
    if cmake --build "$build" "${targets[@]}" -- -n 2>/dev/null | grep -q '^ninja: no work to do'; then
        return 0
    fi
    cmake --build "$build" -j "$hv_jobs" "${targets[@]}" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "build failed (status $status)" >&2
        exit "$status"
    fi
}
