#pragma once

#include <functional>

namespace hv {

class PackageWriter;
class UObject;
class Writer;

// What the save games ask of the AI layer, which installs both entries when it is linked in. While an
// entry is empty nothing is reported or handled.
struct SaveGameHooks {
    // Reports the references an AI event object holds outside its property block; false for other objects.
    bool (*collectAIEventReferences)(UObject* object, const std::function<void(UObject*)>& visitor) = nullptr;
    // Writes the own data of an AI event object and gives true; false, writing nothing, for others.
    bool (*serializeAIEvents)(UObject* object, PackageWriter& writer, Writer& out) = nullptr;
};

SaveGameHooks& saveGameHooks();

} // namespace hv
