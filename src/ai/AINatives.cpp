// The natives of the senses and the event manager, and the factories of the manager's classes.
#include "ai/AINatives.h"

#include "ai/AIEvents.h"
#include "ai/PawnSenses.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "package/NativeFactories.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <memory>

namespace hv {

namespace {

using vm::readParameter;
using vm::storeResult;

// An optional parameter: the default when the parameter list ends here (the token stays for
// endParameters) or the parameter is skipped (the skip token is consumed).
template <class T> T optional(Frame& frame, const T& defaultValue) {
    // Peeked, not read: when a value follows, its first token must still be there for
    // readParameter.
    const int next = frame.peekToken();
    if (next == token::EndOfParameters)
        return defaultValue;
    if (next == token::Nothing) {
        frame.readByte();
        return defaultValue;
    }
    return readParameter<T>(frame);
}

// 700
void nativeLightLevel(UObject* self, Frame& frame, void* result) {
    const Vector location = readParameter<Vector>(frame);
    // The natives here read their parameters and close the list before they do their work, so the
    // frame is past the call even when there turns out to be nothing to do.
    frame.endParameters();
    storeResult(result, lightLevelAt(self, location));
}

// 701
void nativeOwnVisibility(UObject* self, Frame& frame, void* result) {
    const bool includeVelocity = optional(frame, true);
    frame.endParameters();
    storeResult(result, actorVisibility(self, includeVelocity));
}

// 705
void nativeVisibilityScore(UObject* self, Frame& frame, void* result) {
    UObject* target = readParameter<UObject*>(frame);
    // Each parameter gets a local of its own because C++ does not fix the order in which function
    // arguments are evaluated, while the frame must be read in script order. Strength is second in
    // the script's list but last in the call to visibilityScore.
    const float strength = optional(frame, 1.0f);
    const bool lighting = optional(frame, true);
    const bool direction = optional(frame, true);
    const bool cylinder = optional(frame, false);
    const bool lineOfSight = optional(frame, true);
    frame.endParameters();
    storeResult(result, visibilityScore(self, target, lighting, direction, cylinder, lineOfSight, strength));
}

// 706
void nativeAudibility(UObject* self, Frame& frame, void* result) {
    UObject* target = readParameter<UObject*>(frame);
    const float volume = optional(frame, 1.0f);
    // A radius left out reaches audibilityScore as -1, not as the 800 that nativeEmit falls back
    // on.
    const float radius = optional(frame, -1.0f);
    frame.endParameters();
    storeResult(result, audibilityScore(self, target, volume, radius));
}

// 707: takes its parameters and does nothing more.
void nativeIgnoredParameters(UObject*, Frame& frame, void*) {
    // Evaluates the first parameter with nowhere to put its value, so any side effect of the
    // expression still happens.
    stepFrame(frame, frame.object, nullptr);
    optional(frame, 1.0f);
    frame.endParameters();
}

// 710
void nativeSetReceiver(UObject* self, Frame& frame, void*) {
    const Name event = readParameter<Name>(frame);
    const Name callback = readParameter<Name>(frame);
    // Event and callback are required; a score function left out is passed on as a default Name.
    // The four checks have the defaults of nativeVisibilityScore: all on but the cylinder.
    const Name scoreFunction = optional(frame, Name());
    const bool lighting = optional(frame, true);
    const bool direction = optional(frame, true);
    const bool cylinder = optional(frame, false);
    const bool lineOfSight = optional(frame, true);
    frame.endParameters();
    // Without a manager the registration is dropped, and the script gets no result that would tell
    // it so.
    if (UEventManager* manager = currentEventManager())
        manager->setReceiver(self, event, callback, scoreFunction, lighting, direction, cylinder, lineOfSight);
}

// 711
void nativeClearReceiver(UObject* self, Frame& frame, void*) {
    const Name event = readParameter<Name>(frame);
    frame.endParameters();
    if (UEventManager* manager = currentEventManager())
        manager->clearReceiver(self, event);
}

// 713 and 714
template <bool OneShot> void nativeEmit(UObject* self, Frame& frame, void*) {
    const Name event = readParameter<Name>(frame);
    // Left out, the kind is 0, which is kEmissionVisual. Any byte the script gives goes on to emit
    // without a range check here.
    const uint8_t kind = optional(frame, uint8_t{0});
    const float value = optional(frame, 1.0f);
    const float radius = optional(frame, 800.0f);
    frame.endParameters();
    if (UEventManager* manager = currentEventManager())
        manager->emit(self, event, kind, OneShot, value, radius);
}

// 715
void nativeEndEmission(UObject* self, Frame& frame, void*) {
    const Name event = readParameter<Name>(frame);
    // Required here, unlike in nativeEmit: an emission is ended by naming its kind.
    const uint8_t kind = readParameter<uint8_t>(frame);
    frame.endParameters();
    if (UEventManager* manager = currentEventManager())
        manager->endEmission(self, event, kind);
}

// 716
void nativeClearEmissions(UObject* self, Frame& frame, void*) {
    // Takes no kind, where nativeEndEmission names one.
    const Name event = readParameter<Name>(frame);
    frame.endParameters();
    if (UEventManager* manager = currentEventManager())
        manager->clearEmissions(self, event);
}

// The lambda captures nothing, as T is fixed for each instantiation. The explicit conversion makes
// it return a pointer to the base class whatever T is.
template <class T> void registerZeroFilled(const char* className) {
    registerFactory(Name(className), [] { return std::unique_ptr<UObject>(std::make_unique<T>()); });
}

} // namespace

// Looked up anew on each call, so the natives follow the running world and keep no pointer that
// could outlive it. No world, no LevelInfo, an empty slot and an object of another class all give
// null, which the callers take as nothing to do.
UEventManager* currentEventManager() {
    const World* world = runningWorld();
    if (world == nullptr || world->levelInfo == nullptr)
        return nullptr;
    return dynamic_cast<UEventManager*>(scriptValueAt<UObject*>(*world->levelInfo, offsets::LevelInfo::EventManager));
}

void registerAINatives() {
    // These numbers tie script calls to the functions, so a number may not move to a function with
    // another parameter list.
    registerNative(700, &nativeLightLevel);
    registerNative(701, &nativeOwnVisibility);
    registerNative(705, &nativeVisibilityScore);
    registerNative(706, &nativeAudibility);
    registerNative(707, &nativeIgnoredParameters);
    registerNative(710, &nativeSetReceiver);
    registerNative(711, &nativeClearReceiver);
    // One body serves both numbers: 713 emits with oneShot true, 714 with false.
    registerNative(713, &nativeEmit<true>);
    registerNative(714, &nativeEmit<false>);
    registerNative(715, &nativeEndEmission);
    registerNative(716, &nativeClearEmissions);
    // The names lack the U of the C++ types. The dynamic casts in currentEventManager and in the
    // loading code rely on these objects being made as their C++ classes.
    registerZeroFilled<UEventManager>("EventManager");
    registerZeroFilled<UAIEventType>("AIEventType");
    registerZeroFilled<UAIEvent>("AIEvent");
    registerZeroFilled<UAISenderEvent>("AISenderEvent");
    registerZeroFilled<UAIReceiverEvent>("AIReceiverEvent");
}

} // namespace hv
