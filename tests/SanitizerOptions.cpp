// The sanitizer settings of every test program, compiled into each one. CTest's per-test ENVIRONMENT
// property reaches a discovered test with its first entry only, so the settings live in the programs.

extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

} // extern "C"
