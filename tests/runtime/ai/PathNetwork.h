#pragma once

#include "runtime/world/PhysicsWorld.h"

#include "package/resources/ULevel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {

// A box room [0, 4096] × [0, 4096] × [0, 512] with a hand-made navigation network: nodes appended to the
// level's NavigationPointList in the order they are made, and reach links written into the level's
// table and the nodes' path lists as the path builder would.
// The standard output (and errors) of a Python script in tests/runtime/ai/oracles; empty when it cannot
// be run.
std::string oracleOutput(const std::string& script);

class PathNetwork : public PhysicsWorld {
protected:
    void SetUp() override;

    // A navigation point (of `cls`, a NavigationPoint class, when given), unvisited, with empty path
    // lists, last in the level's list.
    UObject* node(Vector at, UClass* cls = nullptr);
    // A reach link from `from` to `to` listed in from's Paths (or PrunedPaths) and to's upstreamPaths;
    // its index.
    int32_t link(UObject* from, UObject* to, int32_t distance, int32_t flags = 1, int32_t radius = 60,
                 int32_t height = 60, bool pruned = false);
    // A plain walking pawn.
    UObject* walker(Vector at);

    static int32_t weightOf(UObject* n);
    static UObject* previousOf(UObject* n);
    // The node names along the previousPath chain from `from`, "A B C".
    static std::string chain(UObject* from);

    std::vector<UObject*> nodes;

private:
    static void append(UObject* n, uint64_t list, int32_t index);
};

} // namespace hv::test
