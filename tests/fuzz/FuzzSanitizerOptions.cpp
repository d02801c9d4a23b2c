// The sanitizer settings of the libFuzzer builds of the entry points, compiled into each one.
//
// clear_shadow_mmap_threshold: a throw clears the shadow of the stack it leaves, and above this size the
// sanitizer does so by mapping the shadow anew, so that every frame the unwinding then passes faults its
// shadow page in again. Script faults are thrown from deep in the interpreter's recursion, once per input
// that has one; clearing with memset instead made such inputs several times cheaper. It changes only how
// the shadow is cleared, not what is checked.
//
// malloc_context_size: the sanitizer keeps the call stack of every allocation in a store that is never
// emptied, and an entry point that runs scripts allocates from thousands of distinct deep stacks, so at the
// default depth of 30 frames that store alone grew past a gigabyte over a few million inputs. Four frames
// still name the allocating function and its callers in a report; what is checked is unchanged.
//
// allocator_release_to_os_interval_ms: by default the allocator hands its free pages back to the system
// every five seconds, and the next inputs fault them in and clear them again; with the quarantine
// cycling hundreds of megabytes that churn (page faults, madvise, TLB flushes on every core) cost a
// tenth of the script entry points' time. Kept, the pages stay mapped at the peak the run reaches, so
// its memory stays flat; what is checked is unchanged.

extern "C" {

const char* __asan_default_options();

const char* __asan_default_options() {
    return "clear_shadow_mmap_threshold=1073741824:malloc_context_size=4:allocator_release_to_os_interval_ms=-1";
}

} // extern "C"
