// How scripted pawns judge alliances and other pawns, and the carcasses they remember.
#include "natives/game/GameNatives.h"

#include "core/Frame.h"
#include "core/PropertyKind.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"
#include "world/EngineClasses.h"
#include "world/NamedProperty.h"

#include <algorithm>
#include <cstring>

namespace hv {

namespace {

constexpr uint8_t friendly = 0;
constexpr uint8_t neutral = 1;
constexpr uint8_t hostile = 2;

// The carcass memory holds four names.
constexpr int32_t carcassSlots = 4;

const Name nameAlliancesEx("AlliancesEx");
const Name nameAllianceName("AllianceName");
const Name nameAllianceLevel("AllianceLevel");
const Name nameAgitationLevel("AgitationLevel");
const Name nameDetectable("bDetectable");
const Name nameIgnore("bIgnore");
const Name nameCarcasses("Carcasses");

// A field of an AlliancesEx element, read only when it lies inside the element.
template <class T>
bool readField(const uint8_t* element, int64_t elementSize, const UProperty* field, T& out) {
    if (field == nullptr || field->offset < 0 ||
        static_cast<uint64_t>(field->offset) + sizeof(T) > static_cast<uint64_t>(elementSize))
        return false;
    std::memcpy(&out, element + field->offset, sizeof(T));
    return true;
}

// The attitude the first AlliancesEx entry naming the alliance gives; neutral without one.
uint8_t entryAttitude(const UObject& pawn, Name alliance) {
    const UClass* cls = pawn.objectClass;
    const UProperty* entries = cls ? cls->findProperty(nameAlliancesEx) : nullptr;
    if (entries == nullptr || entries->kind != PropertyKind::Struct || entries->structType == nullptr ||
        entries->arrayDim < 1)
        return neutral;
    const UStruct* type = entries->structType;
    const UProperty* nameField = type->findProperty(nameAllianceName);
    const UProperty* levelField = type->findProperty(nameAllianceLevel);
    const UProperty* agitationField = type->findProperty(nameAgitationLevel);
    const int64_t size = entries->elementSize();
    for (int32_t i = 0; i < entries->arrayDim; ++i) {
        const int64_t at = entries->offset + i * size;
        if (at < 0 || size <= 0 || !blockHolds<uint8_t>(pawn, static_cast<uint64_t>(at)) ||
            static_cast<uint64_t>(pawn.propertyBlockSize - at) < static_cast<uint64_t>(size))
            break;
        const uint8_t* element = pawn.propertyBlock + at;
        Name name;
        if (!readField(element, size, nameField, name) || name != alliance)
            continue;
        float level = 0.0f;
        float agitation = 0.0f;
        readField(element, size, levelField, level);
        readField(element, size, agitationField, agitation);
        if (level < 0.0f || agitation >= 1.0f)
            return hostile;
        return level > 0.0f ? friendly : neutral;
    }
    return neutral;
}

// Another actor's alliance: only a pawn has one.
Name allianceOf(const UObject& other) {
    const UClass* pawn = engineClasses().pawn;
    if (pawn == nullptr || !other.isA(pawn))
        return Name();
    return scriptValueAt<Name>(other, offsets::Pawn::Alliance);
}

// The rule of 2107 for a present other: a scripted pawn that finds Self hostile is hostile, else Self's
// own view of other's alliance decides.
uint8_t attitudeToward(UObject& self, UObject& other) {
    const UClass* scripted = engineClasses().scriptedPawn;
    if (scripted != nullptr && other.isA(scripted) &&
        allianceAttitude(other, scriptValueAt<Name>(self, offsets::Pawn::Alliance)) == hostile)
        return hostile;
    return allianceAttitude(self, allianceOf(other));
}

// A property found by name, read as a bool; `absent` when the object has none.
bool namedBool(UObject& object, Name name, bool absent) {
    const uint8_t* at = namedPropertyValue(&object, name);
    if (at == nullptr)
        return absent;
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value != 0;
}

// The slots of Carcasses in use: at most four, and no more than the class declares.
int32_t carcassSlotsOf(const UObject& pawn) {
    const UClass* cls = pawn.objectClass;
    const UProperty* carcasses = cls ? cls->findProperty(nameCarcasses) : nullptr;
    return carcasses ? std::clamp(carcasses->arrayDim, 0, carcassSlots) : 0;
}

// NumCarcasses limited to those slots, so a script's stray count reads and writes nowhere else.
int32_t carcassCount(const UObject& pawn) {
    return std::clamp(scriptValueAt<int32_t>(pawn, offsets::ScriptedPawn::NumCarcasses), 0,
                      carcassSlotsOf(pawn));
}

bool remembersCarcass(const UObject& pawn, int32_t count, Name carcass) {
    for (int32_t i = 0; i < count; ++i) {
        if (scriptValueAt<Name>(pawn, offsets::ScriptedPawn::Carcasses + i * sizeof(Name)) == carcass)
            return true;
    }
    return false;
}

} // namespace

uint8_t allianceAttitude(UObject& pawn, Name alliance) {
    uint8_t attitude = entryAttitude(pawn, alliance);
    if (attitude == neutral && scriptBoolAt(pawn, offsets::ScriptedPawn::bLikesNeutral))
        attitude = friendly;
    if (scriptBoolAt(pawn, offsets::ScriptedPawn::bReverseAlliances) && attitude != neutral)
        attitude = attitude == friendly ? hostile : friendly;
    return attitude;
}

namespace natives {

void nativeAllianceAttitude(UObject* self, Frame& frame, void* result) {
    const Name alliance = vm::readParameter<Name>(frame);
    frame.endParameters();
    vm::storeResult(result, allianceAttitude(*self, alliance));
}

void nativePawnAllianceAttitude(UObject* self, Frame& frame, void* result) {
    UObject* other = vm::readParameter<UObject*>(frame);
    frame.endParameters();
    vm::storeResult(result, other ? attitudeToward(*self, *other) : neutral);
}

void nativeIsHostileTarget(UObject* self, Frame& frame, void* result) {
    UObject* other = vm::readParameter<UObject*>(frame);
    const bool checkAlliance = vm::readOptionalParameter(frame, true);
    frame.endParameters();
    if (other == nullptr || other == self || other->pendingKill ||
        !scriptBoolAt(*other, offsets::Actor::bIsPawn) ||
        scriptValueAt<int32_t>(*other, offsets::Pawn::Health) < 1 ||
        scriptBoolAt(*other, offsets::Actor::bDeleteMe)) {
        vm::storeResult(result, false);
        return;
    }
    const bool detectable = namedBool(*other, nameDetectable, true);
    if (namedBool(*other, nameIgnore, false)) {
        vm::storeResult(result, false);
        return;
    }
    if (detectable && checkAlliance) {
        vm::storeResult(result, attitudeToward(*self, *other) == hostile);
        return;
    }
    vm::storeResult(result, detectable);
}

void nativeHasCarcass(UObject* self, Frame& frame, void* result) {
    const Name carcass = vm::readParameter<Name>(frame);
    frame.endParameters();
    vm::storeResult(result, remembersCarcass(*self, carcassCount(*self), carcass));
}

void nativeAddCarcass(UObject* self, Frame& frame, void*) {
    const Name carcass = vm::readParameter<Name>(frame);
    frame.endParameters();
    const int32_t count = carcassCount(*self);
    const int32_t stored = scriptValueAt<int32_t>(*self, offsets::ScriptedPawn::NumCarcasses);
    // A count above 3 keeps the memory as it is, a stray one included.
    if (stored > carcassSlots - 1 || remembersCarcass(*self, count, carcass))
        return;
    if (count >= carcassSlotsOf(*self))
        return;
    setScriptValueAt(*self, offsets::ScriptedPawn::Carcasses + count * sizeof(Name), carcass);
    setScriptValueAt(*self, offsets::ScriptedPawn::NumCarcasses, count + 1);
}

} // namespace natives

} // namespace hv
