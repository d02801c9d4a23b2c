#pragma once

// A set of corner numbers below a fixed size whose lowest member is found in a few word scans: a bit per
// corner, and above those bits levels of one bit per word below telling whether the word has any set.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv::shapetri {

class ShapeCornerSet {
public:
    explicit ShapeCornerSet(uint32_t size) {
        uint64_t bits = size;
        do {
            bits = (bits + 63) / 64;
            levels_.emplace_back(bits, 0);
        } while (bits > 1);
    }

    void insert(uint32_t k) {
        for (std::vector<uint64_t>& level : levels_) {
            uint64_t& word = level[k / 64];
            const bool wasEmpty = word == 0;
            word |= uint64_t{1} << (k % 64);
            if (!wasEmpty)
                return;
            k /= 64;
        }
    }

    void erase(uint32_t k) {
        for (std::vector<uint64_t>& level : levels_) {
            uint64_t& word = level[k / 64];
            word &= ~(uint64_t{1} << (k % 64));
            if (word != 0)
                return;
            k /= 64;
        }
    }

    bool empty() const { return levels_.back()[0] == 0; }

    // The lowest member; the set must not be empty.
    uint32_t lowest() const {
        uint64_t k = 0;
        for (size_t l = levels_.size(); l-- > 0;)
            k = k * 64 + static_cast<uint64_t>(std::countr_zero(levels_[l][k]));
        return static_cast<uint32_t>(k);
    }

private:
    std::vector<std::vector<uint64_t>> levels_; // the corners' bits first, the single top word last
};

} // namespace hv::shapetri
