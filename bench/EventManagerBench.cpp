// The AI event manager's cycle: 200 receivers of one event with 255 senders each, scored by distance and
// sorted within the 2 ms budget of a cycle. The counter is the receivers a cycle finishes.
#include "ai/AINatives.h"
#include "ai/AIEvents.h"
#include "core/Vector.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/ResourceFactories.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

namespace {

// Builds the manager and its crowd on the first call and returns the same manager afterwards, so
// classes and natives are registered once here.
hv::UEventManager* crowdedManager() {
    static hv::UEventManager* manager = nullptr;
    if (manager != nullptr)
        return manager;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    hv::registerAINatives();
    auto& classes = hv::objectSystem().classes;
    // The order matters: AIEvent has to be in the class table before the two classes derived from
    // it, because at() throws for a missing name.
    for (const char* name : {"EventManager", "AIEventType", "AIEvent", "AISenderEvent", "AIReceiverEvent"}) {
        // Only AISenderEvent and AIReceiverEvent pass both tests and get AIEvent as their super.
        // AIEventType and EventManager do not end in "Event", and AIEvent itself is excluded, so
        // these three extend the object class.
        hv::UClass* super = std::string_view(name).ends_with("Event") && std::string_view(name) != "AIEvent"
                                ? classes.at(hv::Name("AIEvent"))
                                : hv::test::makeObjectClass();
        classes.emplace(hv::Name(name), hv::test::ClassBuilder(name, super, hv::test::package("Engine")).build());
    }
    manager = dynamic_cast<hv::UEventManager*>(
        hv::newObject(hv::intrinsicClass(hv::Name("EventManager")), nullptr, hv::Name(), 0));
    // The fixed seed gives the same crowd in every run. Positions lie in a 500 by 500 square, so
    // no two actors are more than about 707 units apart.
    std::mt19937 rng(100);
    std::uniform_real_distribution<float> place(-250, 250);
    const hv::Name event("Noise");
    // Actors 0 to 199 become receivers and 200 to 454 senders, which gives the 200 and 255 of the
    // benchmark.
    for (int i = 0; i < 455; ++i) {
        hv::UObject* actor = hv::test::makeScriptObject("Engine.Actor", "Crowd" + std::to_string(i));
        hv::setScriptValueAt(*actor, hv::offsets::Actor::Location, hv::Vector{place(rng), place(rng), 0});
        if (i < 200)
            manager->setReceiver(actor, event, hv::Name(), hv::Name(), false, false, false, false);
        else
            manager->emit(actor, event, hv::kEmissionAudio, false, 1.0f, 1000.0f);
    }
    return manager;
}

void BM_EventManagerCycle(benchmark::State& state) {
    hv::UEventManager* manager = crowdedManager();
    int64_t finished = 0;
    int64_t cycles = 0;
    for (auto _ : state) {
        manager->cycle();
        state.PauseTiming();
        // The receivers form a ring, so the walk ends on coming back to the cursor; a null cursor
        // or link ends it too. It runs with the timer paused, so counting does not add to the
        // cycle's time.
        for (hv::UAIReceiverEvent* r = manager->receiverCursor; r != nullptr;) {
            // A receiver whose slot equals the manager's current one is counted as finished by the
            // latest cycle.
            finished += r->historySlot == manager->historySlot ? 1 : 0;
            r = r->ringNext;
            if (r == manager->receiverCursor)
                break;
        }
        ++cycles;
        state.ResumeTiming();
    }
    state.counters["receivers_per_cycle"] = static_cast<double>(finished) / static_cast<double>(cycles);
}
BENCHMARK(BM_EventManagerCycle)->Unit(benchmark::kMillisecond);

} // namespace
