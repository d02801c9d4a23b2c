#include "ai/ClientHearSound.h"
#include "core/ScriptValues.h"
#include "natives/sound/SoundHearing.h"
#include "natives/sound/SoundNatives.h"
#include "package/resources/USound.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"

namespace hv::natives {

namespace {

using vm::readOptionalParameter;
using vm::readParameter;

// The radius 264 plays at when it is given none that is positive.
constexpr float defaultPlayRadius = 800.0f;
// The squared range of an owned sound of radius 0: 1600 units.
constexpr float defaultOwnedRangeSquared = 1600.0f * 1600.0f;

// The sound object as given, which may be something other than a sound, and the request built from it.
struct PlayArguments {
    UObject* sound = nullptr;
    SoundRequest request;
};

// Reads every parameter, defaults from Self, whether or not there is a sound to play.
PlayArguments readPlayArguments(UObject& self, Frame& frame) {
    PlayArguments arguments;
    arguments.sound = readParameter<UObject*>(frame);
    SoundRequest& request = arguments.request;
    request.sound = dynamic_cast<USound*>(arguments.sound);
    request.slot = readOptionalParameter<uint8_t>(frame, 1);
    request.volume =
        readOptionalParameter(frame, scriptValueAt<float>(self, offsets::Actor::TransientSoundVolume));
    request.noOverride = readOptionalParameter(frame, false);
    request.radius =
        readOptionalParameter(frame, scriptValueAt<float>(self, offsets::Actor::TransientSoundRadius));
    request.pitch = readOptionalParameter(frame, 1.0f);
    frame.endParameters();
    return arguments;
}

// The hearing test, then the player's own handling of the sound.
bool playHeard(UObject& self, const PlayArguments& arguments, float rangeSquared) {
    const auto heard = hearSound(self, arguments.request, rangeSquared);
    if (!heard)
        return false;
    return clientHearSound(heard->player, &self, heard->id, arguments.sound, heard->location, heard->packed);
}

} // namespace

void nativePlaySound(UObject* self, Frame& frame, void* result) {
    PlayArguments arguments = readPlayArguments(*self, frame);
    if (arguments.sound == nullptr)
        return;
    float& radius = arguments.request.radius;
    if (radius <= 0.0f)
        radius = defaultPlayRadius;
    const int32_t heard = playHeard(*self, arguments, radius * radius) ? 1 : 0;
    vm::storeResult(result, heard);
}

void nativePlayOwnedSound(UObject* self, Frame& frame, void*) {
    const PlayArguments arguments = readPlayArguments(*self, frame);
    if (arguments.sound == nullptr)
        return;
    const float radius = arguments.request.radius;
    playHeard(*self, arguments, radius == 0.0f ? defaultOwnedRangeSquared : radius * radius);
}

} // namespace hv::natives
