/*
 * The order is threaded through the nodes' own links, so nothing is allocated. Lowering a weight
 * unlinks the node if needed, stores the weight and inserts the node again, while the balance
 * counts on which side of the middle nodes land.
 */
#include "ai/OpenList.h"
#include "ai/NavigationMarks.h"

namespace hv {

using namespace nav;
using namespace offsets;

namespace {

constexpr int maxScan = 500;

void link(UObject& node, uint64_t offset, UObject* to) { setRef(node, offset, to); }

void unlink(UObject& v) {
    // Needs a predecessor, which lower checks first. The node's own links stay as they are until
    // place sets them.
    UObject* prev = prevOrdered(v);
    UObject* next = nextOrdered(v);
    link(*prev, NavigationPoint::nextOrdered, next);
    if (next != nullptr)
        link(*next, NavigationPoint::prevOrdered, prev);
}

} // namespace

bool OpenList::place(UObject& v, int32_t w) {
    // The middle is a valid start only when its weight is below w.
    UObject* pos = weight(*middle) < w ? middle : current;
    int scanned = 0;
    for (UObject* next = nextOrdered(*pos); next != nullptr && weight(*next) < w; next = nextOrdered(*pos)) {
        pos = next;
        if (++scanned > maxScan)
            return false;
    }
    UObject* after = nextOrdered(*pos);
    if (pos == &v || after == &v)
        return true;
    link(v, NavigationPoint::prevOrdered, pos);
    link(v, NavigationPoint::nextOrdered, after);
    link(*pos, NavigationPoint::nextOrdered, &v);
    if (after != nullptr)
        link(*after, NavigationPoint::prevOrdered, &v);
    return true;
}

bool OpenList::lower(UObject& v, int32_t w, UObject& from) {
    if (prevOrdered(v) != nullptr) {
        const int32_t oldWeight = weight(v);
        UObject* prev = prevOrdered(v);
        unlink(v);
        // If the middle node itself moves ahead of its predecessor, the predecessor takes over as
        // middle.
        if (&v == middle && weight(*prev) > w)
            middle = prev;
        else if (weight(*middle) > w && oldWeight > weight(*middle))
            --balance;
    } else if (weight(*middle) >= w) {
        --balance;
    } else {
        ++balance;
    }
    link(v, NavigationPoint::previousPath, &from);
    setWeight(v, w);
    return place(v, w);
}

void OpenList::rebalance() {
    ++balance;
    // Three insertions behind the middle raise the balance from 1 to 4 and this call to 5, so the
    // target is 2 steps.
    const int target = static_cast<int>(balance * 0.5);
    if (target <= steps)
        return;
    for (int k = steps; k < target; ++k) {
        UObject* next = nextOrdered(*middle);
        if (next == nullptr)
            break;
        middle = next;
    }
    steps = target;
}

} // namespace hv
