// The verified bytes of each op and their comparison before it runs (VerifiedCode.h: keepSpan, intact).

#include "vm/VerifiedCode.h"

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

} // namespace

void keepSpan(VerifiedOp& op, uint8_t size, const uint8_t* codeStart, size_t codeSize) {
    op.spanSize = size;
    if (codeSize < loadSize) {
        op.spanLoad[0] = op.spanLoad[1] = nullptr;
        op.spanMask[0] = op.spanMask[1] = 0;
        spanWords(op.at, size, op.span);
        return;
    }
    // Both loads lie inside the code: the first from the token, the second ending with the span, each
    // moved back from the end of the code or forward to its start where it would pass them.
    const uint8_t* lastLoad = codeStart + codeSize - loadSize;
    const uint8_t* end = op.at + size;
    op.spanLoad[0] = std::min(op.at, lastLoad);
    op.spanLoad[1] = size >= loadSize ? std::min(end - loadSize, lastLoad) : op.spanLoad[0];
    for (int i = 0; i < 2; ++i) {
        op.spanMask[i] = maskOf(op.spanLoad[i], op.at, end);
        std::memcpy(&op.span[i], op.spanLoad[i], loadSize);
        op.span[i] &= op.spanMask[i];
    }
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
