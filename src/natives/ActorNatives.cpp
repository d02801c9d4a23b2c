/*
 * Hands the native tables to the registry at start-up. A static initialiser adds
 * registerActorNatives as a start step; when that step runs, it registers the actor tables through
 * registerRows and then calls the other registrars, the level natives last.
 */
#include "natives/ActorNatives.h"

#include "ai/AINatives.h"
#include "ai/PawnListNatives.h"
#include "ai/PawnNatives.h"
#include "natives/NativeTables.h"
#include "natives/animation/AnimationNatives.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/startup/LayerStartSteps.h"

namespace hv {

namespace natives {

void registerRows(std::span<const vm::NumberedNative> numbered, std::span<const vm::NamedNative> named) {
    for (const vm::NumberedNative& row : numbered) {
        if (row.function != nullptr)
            registerNative(row.number, row.function);
    }
    // One function may stand in several rows and is registered under each name, as
    // nativePlayOwnedSound is for PlayOwnedSound and DemoPlaySound.
    for (const vm::NamedNative& row : named) {
        if (row.function != nullptr)
            registerNativeByName(row.className, row.functionName, row.function);
    }
}

} // namespace natives

void registerActorNatives() {
    natives::registerRows(natives::actorNatives(), natives::actorNamedNatives());
    registerAnimationNatives();
    registerAINatives();
    registerPawnNatives();
    registerPawnListNatives();
    registerLevelNatives();
}

// Called at the end of registerActorNatives, so it needs no start step of its own.
void registerLevelNatives() {
    natives::registerRows(natives::levelNatives(), natives::levelNamedNatives());
}

namespace {

// The runtime links this layer whole, so the entry is installed in every program that starts a runtime.
const bool actorStartStepAdded =
    (addStartStep(StartStage::BeforeScan, UpperLayer::Natives, &registerActorNatives), true);

} // namespace

} // namespace hv
