#include "extension/WindowNativeSupport.h"
#include "extension/WindowSounds.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

// The window natives of sounds and of the client object.
namespace hv::extension {

namespace o = offsets::Window;

namespace {

using vm::readParameter;

// 1473: plays a sound for the window; on anything else with no window, so at no pawn.
void playSound(UObject* object, Frame& frame, void*) {
    UObject* sound = readParameter<UObject*>(frame);
    const float volume = readOptionalParameter<float>(frame, 1.0f);
    const float pitch = readOptionalParameter<float>(frame, 1.0f);
    // Two more parameters that change nothing, evaluated for their side effects.
    for (int ignored = 0; ignored < 2; ++ignored)
        if (!parameterMissing(frame))
            vm::readParameter<uint64_t>(frame);
    frame.endParameters();
    playWindowSound(ownWindow<UWindow>(object), sound, volume, pitch);
}

// 1495 and 1496: a pair of sounds, each when given.
template <std::uint64_t const& First, std::uint64_t const& Second>
void setSoundPair(UObject* object, Frame& frame, void*) {
    UObject* first = nullptr;
    UObject* second = nullptr;
    const bool firstGiven = readOptionalParameterGiven(frame, first);
    const bool secondGiven = readOptionalParameterGiven(frame, second);
    frame.endParameters();
    UWindow* window = ownWindow<UWindow>(object);
    if (!window)
        return;
    if (firstGiven)
        setScriptValueAt(*window, First, first);
    if (secondGiven)
        setScriptValueAt(*window, Second, second);
}

} // namespace

void registerWindowSoundNatives() {
    registerNative(1473, &playSound);
    registerNative(1474, &setProperty<UWindow, o::SoundVolume, float>);
    registerNative(1487, &setProperty<UWindow, o::clientObject, UObject*>);
    registerNative(1488, &getProperty<UWindow, o::clientObject, UObject*>);
    registerNative(1495, &setSoundPair<o::focusSound, o::unfocusSound>);
    registerNative(1496, &setSoundPair<o::visibleSound, o::invisibleSound>);
}

} // namespace hv::extension
