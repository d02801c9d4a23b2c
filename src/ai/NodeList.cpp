/*
 * A fixed array serves as a sorted list: insertion shifts the later entries up, and removal from
 * the front shifts them down.
 */
#include "ai/NodeList.h"

#include <algorithm>

namespace hv {

void NodeList::insert(UObject* node, int32_t key) {
    // Start the scan at the half or the quarter when the keys there are still smaller.
    int i = 0;
    // With 20 entries the scan starts at 16 if entry 15 has a smaller key, else at 8 if entry 7
    // has.
    if (count_ > capacity / 2 && entries_[capacity / 2 - 1].key < key)
        i = capacity / 2;
    else if (count_ > capacity / 4 && entries_[capacity / 4 - 1].key < key)
        i = capacity / 4;
    while (i < count_ && entries_[static_cast<size_t>(i)].key < key)
        ++i;
    if (i == capacity)
        return;
    // In a full list the shift starts at slot 31 and overwrites the entry there.
    const int last = std::min(count_, capacity - 1);
    for (int k = last; k > i; --k)
        entries_[static_cast<size_t>(k)] = entries_[static_cast<size_t>(k - 1)];
    entries_[static_cast<size_t>(i)] = {node, key};
    count_ = std::min(count_ + 1, capacity);
}

void NodeList::removeFirst() {
    if (count_ == 0)
        return;
    std::copy(entries_.begin() + 1, entries_.begin() + count_, entries_.begin());
    --count_;
}

void NodeList::truncate(int count) { count_ = std::clamp(count, 0, count_); }

} // namespace hv
