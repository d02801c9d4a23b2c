// Small natives of the game package: object factories, the version text, the flag bridge and the time
// stamp.
#include "natives/game/GameNatives.h"
#include "natives/game/GameObjects.h"

#include "core/Frame.h"
#include "core/IniFile.h"
#include "package/ObjectSystem.h"
#include "vm/calls/ScriptCall.h"
#include "vm/system/NativeParameters.h"
#include "world/NamedProperty.h"

#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace hv {

namespace {

// The texts the version native gives: build date and time, then the version. The earlier edition's text
// goes to an installation whose master product names that edition's version token.
constexpr std::string_view earlierEditionToken = "v1.00.0112";
constexpr std::string_view earlierEditionText = "Mar 02 2024 09:30:00 Version 1.00.112";
constexpr std::string_view currentText = "Jan 15 2026 12:00:00 Halvan 2.0.0";
// Ties each text to its length, so an edit that changes a length does not compile until the count
// here is changed with it.
static_assert(earlierEditionToken.size() == 10 && earlierEditionText.size() == 37 &&
              currentText.size() == 33);

const Name nameFlagBase("FlagBase");
const Name nameSetBool("SetBool");
const Name nameYear("Year");
const Name nameMonth("Month");
const Name nameDay("Day");
const Name nameHour("Hour");
const Name nameMinute("Minute");
const Name nameSecond("Second");

// Shared body of the factories below. They take no arguments, so the parameter list is closed at
// once, and the new object is created inside Self. A class that cannot be found gives the script a
// null object.
void createObject(UObject* self, Frame& frame, void* result, const char* path) {
    frame.endParameters();
    vm::storeResult(result, natives::newGameObject(path, self));
}

// Finds the property by name on each call, and leaves an object that lacks it unchanged. The value
// is copied as four raw bytes, so the property has to be a 32-bit int.
void setNamedInt(UObject* object, Name name, int32_t value) {
    if (uint8_t* at = namedPropertyValue(object, name))
        std::memcpy(at, &value, sizeof value);
}

} // namespace

namespace natives {

void nativeCreateConHistory(UObject* self, Frame& frame, void* result) {
    createObject(self, frame, result, "RidAru.ConHistory");
}

void nativeCreateConHistoryEvent(UObject* self, Frame& frame, void* result) {
    createObject(self, frame, result, "RidAru.ConHistoryEvent");
}

void nativeCreateHalvanLog(UObject* self, Frame& frame, void* result) {
    createObject(self, frame, result, "Halvan.HalvanLog");
}

void nativeCreateGameDirectory(UObject* self, Frame& frame, void* result) {
    createObject(self, frame, result, "Halvan.GameDirectory");
}

void nativeCreateDataVaultImageNote(UObject* self, Frame& frame, void* result) {
    createObject(self, frame, result, "Halvan.DataVaultImageNote");
}

void nativeCreateDumpLocation(UObject* self, Frame& frame, void* result) {
    createObject(self, frame, result, "Halvan.DumpLocation");
}

void nativeVersionString(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    IniFile manifest;
    manifest.load(gameDirectory() / "System" / "Manifest.ini");
    // The lookup takes two steps: the master product's name is itself the section that holds the
    // version. When no version is found, the current text is given.
    const std::string product = manifest.get("Setup", "MasterProduct").value_or("");
    const std::optional<std::string> version = manifest.get(product, "Version");
    const bool earlier = version && *version == earlierEditionToken;
    vm::storeResult(result, std::string(earlier ? earlierEditionText : currentText));
}

// Turns the flag's text into a Name and passes it with the value to the SetBool event of the
// object in Self's FlagBase property. The Name is the result even when there is no such object or
// event, so the result does not tell whether the flag was set.
void nativeSetFlagBool(UObject* self, Frame& frame, void* result) {
    const std::string flag = vm::readParameter<std::string>(frame);
    const bool value = vm::readParameter<bool>(frame);
    frame.endParameters();
    const Name name(flag);
    UObject* flagBase = nullptr;
    if (const uint8_t* at = namedPropertyValue(self, nameFlagBase))
        std::memcpy(&flagBase, at, sizeof flagBase);
    if (flagBase != nullptr) {
        vm::ScriptCall call;
        call.prepareEvent(flagBase, nameSetBool);
        if (call.isValid()) {
            // The pushes follow the order of the event's parameters, name before value, and the
            // name travels as its index.
            call.pushInt32(name.index()).pushBool(value);
            call.invoke();
        }
    }
    vm::storeResult(result, name);
}

void nativeSetTimeStamp(UObject* self, Frame& frame, void*) {
    frame.endParameters();
    // The clock is read once, so the six fields describe the same moment even if a second passes
    // while they are written.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, Self keeps the stamp it had.
    if (localtime_r(&now, &local) == nullptr)
        return;
    // The C library counts years from 1900 and months from 0, so 126 and 0 are stored as 2026 and
    // 1.
    setNamedInt(self, nameYear, local.tm_year + 1900);
    setNamedInt(self, nameMonth, local.tm_mon + 1);
    setNamedInt(self, nameDay, local.tm_mday);
    setNamedInt(self, nameHour, local.tm_hour);
    setNamedInt(self, nameMinute, local.tm_min);
    setNamedInt(self, nameSecond, local.tm_sec);
}

} // namespace natives

} // namespace hv
