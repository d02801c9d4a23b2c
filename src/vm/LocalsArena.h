#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace hv {

// Stack storage for the locals blocks of script calls. Calls nest, so blocks are taken and given back
// in reverse order; the chunks stay allocated, so once the deepest call of a program has run no call
// allocates. One arena per thread.
class LocalsArena {
public:
    // `size` bytes, 16-byte aligned and not initialised.
    uint8_t* take(size_t size);
    // Gives back the block taken last, of the same size.
    void giveBack(size_t size);

    static LocalsArena& forThisThread();

private:
    struct Chunk {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Chunk> chunks_;
    size_t current_ = 0;
};

} // namespace hv
