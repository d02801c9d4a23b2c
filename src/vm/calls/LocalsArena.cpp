/*
 * Holds the slower paths of the arena: making a thread's arena, and moving to another chunk when a
 * block does not fit or the current chunk empties.
 */
#include "vm/calls/LocalsArena.h"

#include <algorithm>

namespace hv {

namespace {

constexpr size_t chunkSize = size_t{64} << 10;

} // namespace

LocalsArena& LocalsArena::makeThreadArena() {
    thread_local LocalsArena arena;
    threadArena = &arena;
    return arena;
}

uint8_t* LocalsArena::takeFromNextChunk(size_t size) {
    if (!chunks_.empty()) {
        // The next chunk is empty: every block after the current chunk has been given back.
        chunks_[current_].used = static_cast<size_t>(top_ - base_);
        ++current_;
    }
    // Growing the vector moves the Chunk records but not their bytes, so blocks already handed out
    // stay where they are.
    if (current_ == chunks_.size())
        chunks_.emplace_back();
    Chunk& chunk = chunks_[current_];
    // A 100000-byte block needs 100064 bytes with the slack, more than 65536, so its chunk gets
    // 100064.
    if (chunk.size < size + slack) {
        const size_t bytes = std::max(chunkSize, size + slack);
        chunk.bytes.reset(new uint8_t[bytes]);
        chunk.size = bytes;
    }
    base_ = chunk.bytes.get();
    limit_ = base_ + chunk.size - slack;
    top_ = base_ + size;
    return base_;
}

void LocalsArena::toPreviousChunk() {
    --current_;
    Chunk& chunk = chunks_[current_];
    base_ = chunk.bytes.get();
    limit_ = base_ + chunk.size - slack;
    top_ = base_ + chunk.used;
}

} // namespace hv
