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

# Ninja's lines as they come: on a terminal its "[n/N]" status lines overwrite one another; its checks of
# the globbed folders and "no work to do" are dropped, so a build with nothing to do prints nothing.
hv_build_output() {
    local line shown=0 tty=0
    [ -t 1 ] && tty=1
    while IFS= read -r line; do
        case "$line" in
        *"Re-checking globbed directories"* | "ninja: no work to do.") continue ;;
        \[[0-9]*/[0-9]*\]\ *)
            if [ "$tty" -eq 1 ]; then
                printf '\r\033[K%s' "${line:0:$(( ${COLUMNS:-100} - 1 ))}"
                shown=1
                continue
            fi ;;
        esac
        [ "$shown" -eq 1 ] && printf '\n'
        shown=0
        printf '%s\n' "$line"
    done
    [ "$shown" -eq 1 ] && printf '\n'
    return 0
}

# hv_build <build dir> [targets...]
hv_build() {
    local build=$1 status=0
    shift
    local targets=()
    [ "$#" -gt 0 ] && targets=(--target "$@")
    cmake --build "$build" -j "$hv_jobs" "${targets[@]}" 2>&1 | hv_build_output || status=${PIPESTATUS[0]}
    if [ "$status" -ne 0 ]; then
        echo "build failed (status $status)" >&2
        exit "$status"
    fi
}
