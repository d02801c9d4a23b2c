/*
 * Prepares the script classes once per process, then derives a pawn class whose default object
 * carries the size and flags wanted.
 */
#pragma once

// The Engine classes and a free-moving Scout (52 × 50) that the navigation benchmarks build once.

#include "package/resources/ResourceFactories.h"
#include "runtime/world/BrushActors.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>

namespace hv::bench {

inline void buildNavigationClasses() {
    // An inline function has one such static for the whole program, so benchmarks in several
    // source files can each call this.
    static bool built = false;
    if (built)
        return;
    built = true;
    registerEngineResources();
    test::buildScriptClasses({"Engine"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    UClass* pawn = test::scriptClass("Engine.Pawn");
    UClass* scout = test::ClassBuilder("Scout", pawn, pawn->outer).build();
    UObject* defaults = scout->defaultObject.get();
    // The offsets are read here at run time, so this has to follow bindEngineOffsets.
    for (const uint64_t flag : {offsets::Actor::bMovable, offsets::Actor::bIsPawn})
        test::setProperty<uint32_t>(defaults, flag, 1);
    test::setProperty<float>(defaults, offsets::Actor::CollisionRadius, 52);
    test::setProperty<float>(defaults, offsets::Actor::CollisionHeight, 50);
}

} // namespace hv::bench
