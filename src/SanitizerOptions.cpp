// The sanitizer settings every program of the project starts with, compiled into each one, so that a
// program started by hand, by CTest (whose per-test ENVIRONMENT reaches a discovered test with its first
// entry only) or as a child of a test runs under the same checks. Settings in ASAN_OPTIONS add to these.
//
// intercept_tls_get_addr=0: the runtime's record of the thread-local blocks of libraries loaded at run time
// guesses each block's bounds, and for a block that starts 16 bytes past a page boundary it takes the 16
// bytes before it for the header older C libraries put there. Here those bytes are the allocator's own
// chunk header, so the leak check at exit scans from a made-up address and its thread tracer dies of a
// segmentation fault. Which runs meet such a block depends only on the allocations before it (the length
// of a path is enough); the GL driver loads several such libraries. The record is needed only with C
// libraries that allocated these blocks past malloc: this one allocates them with malloc, so a pointer held
// only in such a block still counts as reachable for the leak check without it.

extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"
