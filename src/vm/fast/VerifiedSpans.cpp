// The verified bytes of each op and their comparison before it runs (VerifiedCode.h: keepSpan, intact).

#include "vm/fast/VerifiedCode.h"

#include <algorithm>

namespace hv {

namespace {

constexpr size_t loadSize = 8;

// The first `size` (1 to 16) bytes at `at` as two words, in two loads that may overlap: every byte is in
// one of them, and nothing past the span is read.
void spanWords(const uint8_t* at, uint8_t size, uint64_t words[2]) {
    if (size >= 8) {
        std::memcpy(&words[0], at, 8);
        std::memcpy(&words[1], at + size - 8, 8);
    } else if (size >= 4) {
        uint32_t first, last;
        std::memcpy(&first, at, sizeof first);
        std::memcpy(&last, at + size - 4, sizeof last);
        words[0] = first;
        words[1] = last;
    } else {
        words[0] = at[0] | (uint32_t{at[size / 2]} << 8);
        words[1] = at[size - 1];
    }
}

// The bits of the bytes of [from, to) that lie in the 8 bytes loaded at `load`.
uint64_t maskOf(const uint8_t* load, const uint8_t* from, const uint8_t* to) {
    uint64_t mask = 0;
    for (size_t i = 0; i < loadSize; ++i) {
        if (load + i >= from && load + i < to)
            mask |= uint64_t{0xFF} << (8 * i);
    }
    return mask;
}

// The bytes [from, end) (at most 16 of them, in code of at least 8 bytes) in two loads inside the code:
// the first from `from`, the second ending with the bytes, each moved back from the end of the code
// where it would pass it.
void keepLoads(const uint8_t* from, const uint8_t* end, const uint8_t* codeStart, size_t codeSize,
               const uint8_t* load[2], uint64_t bytes[2], uint64_t mask[2]) {
    const uint8_t* lastLoad = codeStart + codeSize - loadSize;
    load[0] = std::min(from, lastLoad);
    load[1] = end - from >= static_cast<ptrdiff_t>(loadSize) ? std::min(end - loadSize, lastLoad) : load[0];
    for (int i = 0; i < 2; ++i) {
        mask[i] = maskOf(load[i], from, end);
        std::memcpy(&bytes[i], load[i], loadSize);
        bytes[i] &= mask[i];
    }
}

} // namespace

void keepSpan(VerifiedOp& op, uint8_t size, const uint8_t* codeStart, size_t codeSize) {
    op.spanSize = size;
    op.tailLoad[0] = op.tailLoad[1] = nullptr;
    op.comparedEnd = op.longSpan ? nullptr : op.at + size;
    if (codeSize < loadSize) {
        op.spanLoad[0] = op.spanLoad[1] = nullptr;
        op.spanMask[0] = op.spanMask[1] = 0;
        spanWords(op.at, size, op.span);
        return;
    }
    keepLoads(op.at, op.at + size, codeStart, codeSize, op.spanLoad, op.span, op.spanMask);
}

void keepTail(VerifiedOp& op, const uint8_t* from, const uint8_t* end, const uint8_t* codeStart,
              size_t codeSize) {
    if (!op.longSpan || !op.spanLoad[0] || from != op.at + op.spanSize || end <= from || end - from > 16)
        return;
    for (const VerifiedOp* sub : op.direct) {
        if (sub && (!sub->comparedEnd || sub->comparedEnd > end))
            return;
    }
    keepLoads(from, end, codeStart, codeSize, op.tailLoad, op.tail, op.tailMask);
    op.comparedEnd = end;
}

bool intactOtherwise(const VerifiedOp& op) {
    if (!op.spanLoad[0]) {
        uint64_t words[2];
        spanWords(op.at, op.spanSize, words);
        if ((words[0] ^ op.span[0]) | (words[1] ^ op.span[1]))
            return false;
    }
    if (op.longSpan) {
        for (const VerifiedOp* sub : op.direct) {
            if (sub && !intact(*sub))
                return false;
        }
    }
    return true;
}

} // namespace hv
