/*
 * Builds a small navigation network by hand, so that tests can set exact distances, flags and
 * sizes for each link. The setup carves the room, node() strings points into the level's linked
 * list, and link() writes one table entry plus its index at both ends. The static readers then
 * show the weights and back pointers held by the nodes. Nodes must exist before they are linked,
 * and the nodes vector mirrors the order of the level's list.
 */
#include "BuildPaths.h"
#include "runtime/ai/PathNetwork.h"
#include "runtime/vm/ScriptTest.h"

#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "world/EngineClasses.h"
#include "world/build/LevelRebuild.h"

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace hv::test {

using namespace offsets;

std::string oracleOutput(const std::string& script) {
    const std::string command = "python3 '" HV_TEST_DATA_DIR "/runtime/ai/oracles/" + script + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string text;
    std::array<char, 65536> buffer;
    // Reads until fread returns 0, so output longer than the 64 KiB buffer arrives in several
    // pieces. The script's exit status is dropped when the pipe closes; a failing script shows
    // only through its text, which includes stderr.
    while (size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        text.append(buffer.data(), read);
    return text;
}

void PathNetwork::SetUp() {
    PhysicsWorld::SetUp();
    addBox({0, 0, 0}, {4096, 4096, 512}, CsgSubtract);
    // The rebuild has to follow addBox, since it turns the brush into the level's geometry.
    hv::test::rebuildLevel(level);
    engineClasses().navigationPoint = scriptClass("Engine.NavigationPoint");
}

UObject* PathNetwork::node(Vector at, UClass* cls) {
    const std::string name = "N" + std::to_string(nodes.size());
    UObject* n = cls != nullptr ? instantiate(cls, name) : makeScriptObject("Engine.NavigationPoint", name);
    set(n, Actor::Location, at);
    set<float>(n, Actor::CollisionRadius, 20);
    set<float>(n, Actor::CollisionHeight, 40);
    // Each list is 16 consecutive int32 slots and -1 marks a free one; append() relies on this,
    // because 0 is a valid link index.
    for (const uint64_t list : {NavigationPoint::Paths, NavigationPoint::PrunedPaths, NavigationPoint::upstreamPaths})
        for (uint64_t i = 0; i < 16; ++i)
            set<int32_t>(n, list + 4 * i, -1);
    set<int32_t>(n, NavigationPoint::visitedWeight, 10000000);
    // The first node becomes the list head in LevelInfo, later ones hang off the previous node.
    // This must run before push_back, while nodes.back() is still the predecessor.
    if (nodes.empty())
        set<UObject*>(levelInfo, LevelInfo::NavigationPointList, n);
    else
        set<UObject*>(nodes.back(), NavigationPoint::nextNavigationPoint, n);
    nodes.push_back(n);
    return n;
}

void PathNetwork::append(UObject* n, uint64_t list, int32_t index) {
    for (uint64_t i = 0; i < 16; ++i) {
        if (get<int32_t>(n, list + 4 * i) == -1) {
            set<int32_t>(n, list + 4 * i, index);
            return;
        }
    }
    // A seventeenth link in one list throws, so a test cannot silently lose an edge.
    throw std::logic_error("path list full");
}

int32_t PathNetwork::link(UObject* from, UObject* to, int32_t distance, int32_t flags, int32_t radius, int32_t height,
                          bool pruned) {
    // The index is the table size before the push: with two links present the new one gets index
    // 2.
    const auto index = static_cast<int32_t>(level->reachSpecs.size());
    level->reachSpecs.push_back(ReachSpec{distance, from, to, radius, height, flags, static_cast<uint8_t>(pruned)});
    append(from, pruned ? NavigationPoint::PrunedPaths : NavigationPoint::Paths, index);
    append(to, NavigationPoint::upstreamPaths, index);
    return index;
}

UObject* PathNetwork::walker(Vector at) {
    UObject* p = plainPawn("Engine.Pawn", at, 1);
    set<uint32_t>(p, Pawn::bCanWalk, 1);
    set<uint32_t>(p, Pawn::bCanJump, 0);
    set<float>(p, Pawn::BaseEyeHeight, 16);
    return p;
}

int32_t PathNetwork::weightOf(UObject* n) { return get<int32_t>(n, NavigationPoint::visitedWeight); }

UObject* PathNetwork::previousOf(UObject* n) { return get<UObject*>(n, NavigationPoint::previousPath); }

std::string PathNetwork::chain(UObject* from) {
    std::string text;
    // The step limit ends the walk if the previousPath pointers form a loop.
    for (int steps = 0; from != nullptr && steps < 10000; ++steps, from = previousOf(from))
        text += (text.empty() ? "" : " ") + from->name.str();
    return text;
}

} // namespace hv::test
