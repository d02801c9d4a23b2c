#pragma once

// The open list of the path searches: the nextOrdered chain of navigation points sorted by visitedWeight,
// starting at the first node expanded. The node being expanded is always the head of what remains and
// expanded nodes stay linked, so "in the list" means having a prevOrdered (the first node never has one).
// A middle pointer, kept near the middle by a balance counter, lets insertions skip the front of the list.
#include <cstdint>

namespace hv {

class UObject;

struct OpenList {
    UObject* current = nullptr;
    UObject* middle = nullptr;
    int balance = 1;
    int steps = 0;

    // Gives v the lower weight w reached from `from` and moves it to its place in the list; false when
    // the insertion scan would pass more than 500 nodes, which ends the search.
    bool lower(UObject& v, int32_t w, UObject& from);
    // After a node's expansion: moves the middle pointer forward as the balance asks.
    void rebalance();

private:
    bool place(UObject& v, int32_t w);
};

} // namespace hv
