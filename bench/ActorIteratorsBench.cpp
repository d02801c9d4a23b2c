// The actor iterators as a script's foreach loops over 10,000 actors: the live-list walks, and the
// colliding-actors iterator, whose collision-hash query is set against a plain scan of every actor.
#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "natives/NativeTables.h"
#include "package/resources/ResourceFactories.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/EngineClasses.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using hv::Vector;

// Crowd actors are drawn over 0 to 8192 in x and y, but over 0 to 512 in z, because the draw is
// divided by 16 there.
constexpr float arena = 8192;
// The runner stands at (4096, 4096, 256), so a sphere of 600 stays inside the arena sideways and
// sticks out above and below it. With an even spread, about 158 of the 10,000 actors lie within
// it.
constexpr float radius = 600;

// A world without level geometry holding 10,000 colliding actors, and a runner whose function body is
// the loop under test.
struct IteratorWorld {
    std::unique_ptr<hv::World> world;
    hv::UObject* runner = nullptr;
    hv::UFunction* body = nullptr;
};

IteratorWorld& iteratorWorld() {
    static IteratorWorld it;
    // The world pointer doubles as the built flag. The first caller pays for the set-up before its
    // timing loop starts, and later callers share the same actors.
    if (it.world)
        return it;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::natives::registerRows(hv::natives::actorNatives(), hv::natives::actorNamedNatives());
    it.world = std::make_unique<hv::World>();
    // The fixed seed repeats the same crowd from run to run, so timings can be compared.
    std::mt19937 rng(1050);
    std::uniform_real_distribution<float> place(0, arena);
    for (int i = 0; i < 10000; ++i) {
        hv::UObject* actor = hv::test::makeScriptObject("Engine.Actor", "Crowd" + std::to_string(i));
        // Braces evaluate their elements from left to right, so the three draws go to x, y and z
        // in a fixed order.
        hv::setScriptValueAt(*actor, hv::offsets::Actor::Location, Vector{place(rng), place(rng), place(rng) / 16});
        hv::setScriptValueAt(*actor, hv::offsets::Actor::CollisionRadius, 20.0f);
        hv::setScriptValueAt(*actor, hv::offsets::Actor::CollisionHeight, 20.0f);
        hv::setScriptValueAt<uint32_t>(*actor, hv::offsets::Actor::bCollideActors, 1);
        it.world->actors.push_back(actor);
    }
    // Refreshed after the last actor has its place, size and collision flag and is in the list. No
    // benchmark here moves an actor afterwards, so once is enough.
    it.world->collisionHash.refresh(it.world->actors);
    hv::test::ClassBuilder builder("IteratorRunner", hv::test::scriptClass("Engine.Actor"), hv::test::package("Bench"));
    // Body is built empty; runLoop gives it its bytecode.
    builder.function("Body").build();
    hv::UClass* runnerClass = builder.build();
    it.body = runnerClass->findFunction(hv::Name("Body"));
    it.runner = hv::test::makeScriptObject("Engine.Actor", "Runner");
    // The runner is not added to the world's actor list, so that list stays at 10,000.
    hv::setScriptValueAt(*it.runner, hv::offsets::Actor::Location, Vector{arena / 2, arena / 2, arena / 32});
    return it;
}

// Low byte first: the bits of 600.0f, 0x44160000, are appended as 00 00 16 44.
void put32(std::vector<uint8_t>& code, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        code.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// foreach <native>(None, Target <, radius>) with an empty body.
std::vector<uint8_t> loopCode(uint16_t native, bool withRadius) {
    namespace token = hv::token;
    // The native's number is split over two bytes, the high part added to the token. For 304, or
    // 0x130, that gives ExtendedNative + 1 and then 0x30.
    std::vector<uint8_t> code{token::Iterator, static_cast<uint8_t>(token::ExtendedNative + (native >> 8)),
                              static_cast<uint8_t>(native & 0xFF), token::NoObject, token::InstanceVariable};
    // The loop variable is named by its global object index, which is known only at run time, so
    // the code can't be a constant table. The property must exist, since the result of the lookup
    // is dereferenced.
    put32(code, hv::test::scriptClass("Engine.Actor")->findProperty(hv::Name("Target"))->objectIndex);
    if (withRadius) {
        code.push_back(token::FloatConstant);
        uint32_t bits = 0;
        std::memcpy(&bits, &radius, sizeof bits);
        put32(code, bits);
    }
    code.push_back(token::EndOfParameters);
    // The offset counts its own two bytes. Without a radius the code is 10 bytes long here, so
    // loopEnd is 12, the place of IteratorNext; with a radius the two are 15 and 17.
    const auto loopEnd = static_cast<uint16_t>(code.size() + 2);
    code.push_back(static_cast<uint8_t>(loopEnd & 0xFF));
    code.push_back(static_cast<uint8_t>(loopEnd >> 8));
    code.push_back(token::IteratorNext);
    return code;
}

void runLoop(benchmark::State& state, uint16_t native, bool withRadius) {
    IteratorWorld& it = iteratorWorld();
    // Other benchmarks make worlds of their own; the natives walk the current one.
    hv::currentWorld = it.world.get();
    // Replaced before timing, so the data pointer taken by the frames below stays valid for the
    // whole run.
    it.body->code = loopCode(native, withRadius);
    for (auto _ : state) {
        // A fresh frame per pass, with its code pointer set back to the first byte, makes the loop
        // run from its start again.
        hv::Frame frame;
        frame.object = it.runner;
        frame.node = it.body;
        frame.code = it.body->code.data();
        hv::runToEnd(frame);
    }
    // Counts the whole list even for the radius loops, so their rates compare directly with the
    // plain scan's.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(it.world->actors.size()));
}

void BM_AllActorsLoop(benchmark::State& state) { runLoop(state, 304, false); }
void BM_RadiusActorsLoop(benchmark::State& state) { runLoop(state, 310, true); }
void BM_VisibleCollidingActorsLoop(benchmark::State& state) { runLoop(state, 312, true); }

// What the colliding-actors iterator finds, by a scan of every actor in place of the hash query.
void BM_CollidingActorsPlainScan(benchmark::State& state) {
    IteratorWorld& it = iteratorWorld();
    hv::currentWorld = it.world.get();
    const Vector centre = hv::scriptValueAt<Vector>(*it.runner, hv::offsets::Actor::Location);
    size_t found = 0;
    for (auto _ : state) {
        for (hv::UObject* actor : it.world->actors) {
            // Passed over before any distance work: empty slots, actors pending kill and those
            // that don't collide.
            if (actor == nullptr || actor->pendingKill != 0 ||
                !hv::scriptBoolAt(*actor, hv::offsets::Actor::bCollideActors))
                continue;
            const Vector d = hv::scriptValueAt<Vector>(*actor, hv::offsets::Actor::Location) - centre;
            // Comparing squares saves a root: the limit is 360,000, and an actor at exactly 600 is
            // left out. The line check comes second, so it runs just for actors already in range.
            if (radius * radius > d.x * d.x + d.y * d.y + d.z * d.z &&
                it.world->fastLineCheck(hv::scriptValueAt<Vector>(*actor, hv::offsets::Actor::Location), centre))
                ++found;
        }
    }
    // The count runs on over all passes; using it here keeps the compiler from dropping the scan
    // as dead work.
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(it.world->actors.size()));
}

} // namespace

BENCHMARK(BM_AllActorsLoop);
BENCHMARK(BM_RadiusActorsLoop);
BENCHMARK(BM_VisibleCollidingActorsLoop);
BENCHMARK(BM_CollidingActorsPlainScan);
