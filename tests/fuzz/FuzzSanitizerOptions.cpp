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

extern "C" {

const char* __asan_default_options();

const char* __asan_default_options() {
    return "clear_shadow_mmap_threshold=1073741824:malloc_context_size=4";
}

} // extern "C"
