// A context's chain of links (VerifiedChains.h).

#include "vm/fast/VerifiedChains.h"

#include "vm/fast/VerifiedOps.h"

#include <algorithm>

namespace hv::verified {

namespace {

// An object word the chain's innermost context reads in place: a local, an instance variable, or an element of
// a local or instance array by an int local.
bool readsRootInPlace(const VerifiedOp& root) {
    if (root.copySize != sizeof(UObject*) || !root.next)
        return false;
    if (root.run == localVariable || root.run == instanceVariable)
        return true;
    if (root.run != arrayElement || !root.a || !root.b)
        return false;
    const VerifiedOp& index = *root.a;
    const VerifiedOp& array = *root.b;
    return index.run == localVariable && index.copySize == 4 &&
           (array.run == localVariable || array.run == instanceVariable) && array.property;
}

// Where the checked way finds a context's member: after its object and the member's size and byte.
constexpr ptrdiff_t memberHead = 3;

} // namespace

void layOutChain(VerifiedOp& op) {
    ContextPayload& chain = op.holdContext();
    chain.linkCount = 0;
    if (!op.b)
        return;
    const VerifiedOp* links[ContextPayload::maxLinks];
    uint8_t count = 0;
    const VerifiedOp* reference = op.a;
    const uint8_t* memberAt = op.b->at;
    while (reference && reference->run == context) {
        const VerifiedOp* member = reference->b;
        if (count == ContextPayload::maxLinks || !member || member->run != instanceVariable ||
            member->copySize != sizeof(UObject*) || !member->next || member->next + memberHead != memberAt)
            return;
        links[count++] = reference;
        memberAt = member->at;
        reference = reference->a;
    }
    if (!count || !reference || !readsRootInPlace(*reference) || reference->next + memberHead != memberAt)
        return;
    std::reverse_copy(links, links + count, chain.links);
    chain.linkCount = count;
}

} // namespace hv::verified
