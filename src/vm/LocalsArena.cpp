#include "vm/LocalsArena.h"

#include <algorithm>

namespace hv {

namespace {

constexpr size_t chunkSize = size_t{64} << 10;

} // namespace

uint8_t* LocalsArena::takeFromNextChunk(size_t size) {
    if (!chunks_.empty() && chunks_[current_].size - chunks_[current_].used < size) {
        // The next chunk is empty: every block after the current chunk has been given back.
        ++current_;
    }
    if (current_ == chunks_.size())
        chunks_.emplace_back();
    Chunk& chunk = chunks_[current_];
    if (chunk.size - chunk.used < size) {
        const size_t bytes = std::max(chunkSize, size);
        chunk.bytes.reset(new uint8_t[bytes]);
        chunk.size = bytes;
        chunk.used = 0;
    }
    uint8_t* block = chunk.bytes.get() + chunk.used;
    chunk.used += size;
    return block;
}

} // namespace hv
