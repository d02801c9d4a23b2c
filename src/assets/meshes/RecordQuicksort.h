#pragma once

#include <cstddef>
#include <utility>

// The one in-place sort of the mesh tools. It is not stable, and the order it leaves equal records in ends
// up in stored mesh data (triangle order, wedge numbering) that the mesh export rebuilds and compares, so
// every user sorts with exactly these steps and never with a library sort.
namespace hv::compiler {

// Postponed ranges: only the larger part of a partition is postponed and the loop goes on with the smaller
// one, so the stack grows by one per halving and 64 entries never run out.
inline constexpr size_t recordSortStackSize = 64;

// Sorts count records from base into ascending order of compare(a, b) (negative: a belongs before b;
// positive: after; 0: neither). Returns the deepest number of ranges that were postponed at once.
template <class Record, class Compare> size_t recordQuicksort(Record* base, size_t count, Compare compare) {
    if (count < 2)
        return 0;
    size_t lowStack[recordSortStackSize];
    size_t highStack[recordSortStackSize];
    size_t sp = 0;
    size_t deepest = 0;
    size_t lo = 0;
    size_t hi = count - 1;
    const auto swapAt = [base](size_t a, size_t b) {
        using std::swap;
        swap(base[a], base[b]);
    };
    for (;;) {
        const size_t size = hi - lo + 1;
        if (size <= 8) {
            // Selection: the first of several equal largest records goes to the end.
            while (hi > lo) {
                size_t largest = lo;
                for (size_t p = lo + 1; p <= hi; ++p)
                    if (compare(base[p], base[largest]) > 0)
                        largest = p;
                swapAt(largest, hi);
                --hi;
            }
        } else {
            swapAt(lo + size / 2, lo);
            size_t i = lo;
            size_t j = hi + 1;
            for (;;) {
                do
                    ++i;
                while (i <= hi && compare(base[i], base[lo]) <= 0);
                do
                    --j;
                while (j > lo && compare(base[j], base[lo]) >= 0);
                if (j < i)
                    break;
                swapAt(i, j);
            }
            swapAt(lo, j);
            // Left part lo .. j − 1, right part i .. hi.
            const size_t leftSize = j - lo;
            const size_t rightSize = hi + 1 - i;
            const size_t leftLo = lo;
            const size_t leftHi = j - 1;
            const size_t rightLo = i;
            const size_t rightHi = hi;
            const bool leftSorts = leftSize >= 2;
            const bool rightSorts = rightSize >= 2;
            if (leftSorts && rightSorts) {
                const bool postponeLeft = leftSize >= rightSize;
                lowStack[sp] = postponeLeft ? leftLo : rightLo;
                highStack[sp] = postponeLeft ? leftHi : rightHi;
                ++sp;
                if (sp > deepest)
                    deepest = sp;
                lo = postponeLeft ? rightLo : leftLo;
                hi = postponeLeft ? rightHi : leftHi;
                continue;
            }
            if (leftSorts) {
                lo = leftLo;
                hi = leftHi;
                continue;
            }
            if (rightSorts) {
                lo = rightLo;
                hi = rightHi;
                continue;
            }
        }
        if (sp == 0)
            return deepest;
        --sp;
        lo = lowStack[sp];
        hi = highStack[sp];
    }
}

} // namespace hv::compiler
