// Where the alternate signal stack lies, answered without a system call once known.
//
// At every throw the sanitizer clears the shadow of the alternate signal stack, and to find that stack it
// asks the system each time. The package entry points throw once for every broken export they meet, scores
// of times for one input, and on a virtual machine those system calls took a tenth of the run. A thread's
// alternate stack is set when the thread starts, before any input runs, so the answer is kept per thread:
// asked of the system the first time and whenever a caller sets a stack, and otherwise given from the kept
// one, on it or not as the stack pointer says, as the system would. This definition takes the place of the
// sanitizer's own for the fuzz builds only; what is checked is unchanged.

#include <csignal>
#include <cstdint>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

thread_local stack_t kept{};
thread_local bool isKept = false;

} // namespace

extern "C" {

int sigaltstack(const stack_t* set, stack_t* old) noexcept {
    if (set || !isKept) {
        stack_t before{};
        if (syscall(SYS_sigaltstack, set, &before) != 0)
            return -1;
        if (old)
            *old = before;
        stack_t now{};
        if (syscall(SYS_sigaltstack, nullptr, &now) != 0)
            return 0;
        now.ss_flags &= ~SS_ONSTACK;
        kept = now;
        isKept = true;
        return 0;
    }
    if (old) {
        *old = kept;
        const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        const auto bottom = reinterpret_cast<uintptr_t>(kept.ss_sp);
        if (!(kept.ss_flags & SS_DISABLE) && here >= bottom && here - bottom < kept.ss_size)
            old->ss_flags = SS_ONSTACK;
    }
    return 0;
}

} // extern "C"
