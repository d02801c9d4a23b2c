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
    uint8_t* take(size_t size) {
        size = rounded(size);
        if (!chunks_.empty()) {
            Chunk& chunk = chunks_[current_];
            if (chunk.size - chunk.used >= size) {
                uint8_t* block = chunk.bytes.get() + chunk.used;
                chunk.used += size;
                return block;
            }
        }
        return takeFromNextChunk(size);
    }
    // Gives back the block taken last, of the same size.
    void giveBack(size_t size) {
        Chunk& chunk = chunks_[current_];
        chunk.used -= rounded(size);
        if (chunk.used == 0 && current_ > 0)
            --current_;
    }

    static LocalsArena& forThisThread() {
        thread_local LocalsArena arena;
        return arena;
    }

private:
    static size_t rounded(size_t size) { return (size + 15) & ~size_t{15}; }
    // take when the current chunk has no room: moves to the next chunk, made or grown as needed.
    uint8_t* takeFromNextChunk(size_t size);

    struct Chunk {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Chunk> chunks_;
    size_t current_ = 0;
};

} // namespace hv
