// What the canvas asks of the host that lends it: drawing an actor or a whole view, and the clipboard.
#include "natives/canvas/CanvasHost.h"
#include "natives/canvas/CanvasNatives.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"

#include <string>

namespace hv::natives {

namespace {

// The actor is shown for the host's draw only: whatever bHidden was before, it is set afterwards.
void drawActorThroughHost(UObject* actor, bool flag) {
    // Has to come first, because the flag is written through this pointer even when no host is
    // set.
    if (actor == nullptr)
        return;
    setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden, 0);
    // Calling an empty std::function throws, hence the test; without a host the actor is still
    // left hidden.
    if (canvasHost().drawActor)
        canvasHost().drawActor(actor, flag);
    setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHidden, 1);
}

} // namespace

void nativeDrawActor(UObject*, Frame& frame, void*) {
    UObject* actor = vm::readParameter<UObject*>(frame);
    // Read and dropped: the argument has to be consumed for the next read to reach the optional
    // flag.
    vm::readParameter<bool>(frame);
    const bool flag = vm::readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    drawActorThroughHost(actor, flag);
}

void nativeDrawActorVariant(UObject*, Frame& frame, void*) {
    UObject* actor = vm::readParameter<UObject*>(frame);
    vm::readParameter<bool>(frame);
    // These four integers are consumed but not passed on, so the host gets the same call as from
    // nativeDrawActor.
    for (int i = 0; i < 4; ++i)
        vm::readParameter<int32_t>(frame);
    const bool flag = vm::readOptionalParameter<bool>(frame, false);
    frame.endParameters();
    drawActorThroughHost(actor, flag);
}

void nativeDrawView(UObject*, Frame& frame, void*) {
    const auto x = vm::readParameter<int32_t>(frame);
    const auto y = vm::readParameter<int32_t>(frame);
    const auto width = vm::readParameter<int32_t>(frame);
    const auto height = vm::readParameter<int32_t>(frame);
    UObject* actor = vm::readParameter<UObject*>(frame);
    const auto location = vm::readParameter<Vector>(frame);
    const auto rotation = vm::readParameter<Rotator>(frame);
    // Scripts pass whole degrees, 90 when left out; the host takes a float, hence the cast in the
    // call.
    const int32_t fieldOfView = vm::readOptionalParameter<int32_t>(frame, 90);
    // Defaults to true, unlike the flag of the two actor natives, which defaults to false.
    const bool flag = vm::readOptionalParameter<bool>(frame, true);
    // Parameters are finished before the host is tested, so the script continues at the same place
    // with or without one.
    frame.endParameters();
    if (canvasHost().drawView)
        canvasHost().drawView(x, y, width, height, actor, location, rotation, static_cast<float>(fieldOfView), flag);
}

void nativeCopyToClipboard(UObject*, Frame& frame, void*) {
    // Read even when no host takes the text, because the argument must be consumed either way.
    const std::string text = vm::readParameter<std::string>(frame);
    frame.endParameters();
    if (canvasHost().copyToClipboard)
        canvasHost().copyToClipboard(text);
}

void nativePasteFromClipboard(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    // Stays empty when no host supplies a clipboard, so the script always receives a string
    // result.
    std::string text;
    if (canvasHost().pasteFromClipboard)
        text = canvasHost().pasteFromClipboard();
    vm::storeResult(result, text);
}

} // namespace hv::natives
