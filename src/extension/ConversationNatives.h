#pragma once

#include <string>

namespace hv {
class UObject;
}

namespace hv::extension {

// The speech sound of a conversation's line from its audio package's list, or null.
UObject* conAudioSound(UObject* conversation, int32_t index);

// The length in seconds of a sound object's stored file, or 0.
float conSoundLength(UObject* object);

// Registers the conversation natives in number order.
void registerRidAruNatives();

} // namespace hv::extension
