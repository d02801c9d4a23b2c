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
    // Bytes after every block that lie in its chunk too: a small block may be zeroed by whole lines of this
    // size past its end.
    static constexpr size_t slack = 64;

    // `size` bytes, 16-byte aligned and not initialised.
    uint8_t* take(size_t size) {
        size = rounded(size);
        if (static_cast<size_t>(limit_ - top_) >= size) [[likely]] {
            uint8_t* block = top_;
            top_ += size;
            return block;
        }
        return takeFromNextChunk(size);
    }
    // Gives back the block taken last, of the same size.
    void giveBack(size_t size) {
        top_ -= rounded(size);
        if (top_ == base_ && current_ > 0) [[unlikely]]
            toPreviousChunk();
    }

    static LocalsArena& forThisThread() {
        if (LocalsArena* arena = threadArena) [[likely]]
            return *arena;
        return makeThreadArena();
    }

private:
    static size_t rounded(size_t size) { return (size + 15) & ~size_t{15}; }
    // take when the current chunk has no room: moves to the next chunk, made or grown as needed.
    uint8_t* takeFromNextChunk(size_t size);
    // giveBack once the current chunk is empty: the chunk before it becomes current again.
    void toPreviousChunk();
    // forThisThread on the thread's first call: makes the thread's arena.
    static LocalsArena& makeThreadArena();
    // The thread's arena once made. A plain pointer, constant-initialised: reading it needs no first-use
    // check, which the arena itself, with chunks to free at thread exit, would need.
    static inline thread_local constinit LocalsArena* threadArena = nullptr;

    struct Chunk {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        size_t used = 0; // kept while a later chunk is current
    };
    std::vector<Chunk> chunks_;
    size_t current_ = 0;
    // The current chunk: its start, the first free byte and its end less the slack (all null before the
    // first take).
    uint8_t* base_ = nullptr;
    uint8_t* top_ = nullptr;
    uint8_t* limit_ = nullptr;
};

} // namespace hv
