/*
 * Carries script calls over to UFlagBase: a native takes its arguments from the frame in order,
 * ends the parameter list, calls the flag base and stores the result. Setting and getting a value
 * are one template each, instantiated per flag type, and both go through flagValue, which gives a
 * slot only when the flag's class holds a value of that type. Iteration runs over several calls,
 * tied together by the integer id that openIterator hands out and that nextFlag and closeIterator
 * take back.
 */
#include "extension/flags/FlagNatives.h"

#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/Vector.h"
#include "extension/NativeRules.h"
#include "extension/flags/UFlagBase.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <cstdint>
#include <cstring>

// The natives scripts call on a flag base. Each reads all of its parameters first; on an object that is
// no flag base it then changes nothing, and getters give 0, false, None or the zero vector.
namespace hv::extension {

namespace {

using vm::readParameter;
using vm::storeResult;

// Values go into the flag as its property holds them: a bool as a 32-bit 0 or 1.
template <class T> void storeValue(uint8_t* slot, const T& value) {
    // The property is four bytes wide, so the whole word is written; copying a one-byte bool would
    // leave the other three bytes as they were.
    if constexpr (std::is_same_v<T, bool>) {
        const uint32_t word = value ? 1u : 0u;
        std::memcpy(slot, &word, sizeof word);
    } else {
        std::memcpy(slot, &value, sizeof value);
    }
}

// The counterpart of storeValue. A bool is true for every nonzero word, not just 1, and a Name is
// rebuilt from its 32-bit index. Copying with memcpy asks no alignment of the slot.
template <class T> T loadValue(const uint8_t* slot) {
    if constexpr (std::is_same_v<T, bool>) {
        uint32_t word = 0;
        std::memcpy(&word, slot, sizeof word);
        return word != 0;
    } else if constexpr (std::is_same_v<T, Name>) {
        uint32_t index = 0;
        std::memcpy(&index, slot, sizeof index);
        return Name::fromIndex(index);
    } else {
        T value{};
        std::memcpy(&value, slot, sizeof value);
        return value;
    }
}

// 1100-1106: sets the flag of the type, made when missing and create is set; true when the value was stored.
template <FlagType Type, class T> void setFlagValue(UObject* object, Frame& frame, void* result) {
    const Name name = readParameter<Name>(frame);
    const T value = readParameter<T>(frame);
    const bool create = readOptionalParameter<bool>(frame, true);
    int32_t expiration = 0;
    // Whether the argument was given is kept apart from its value, because 0 is a valid
    // expiration. When it is left out, setFlag keeps an existing flag's expiration and gives a new
    // flag the base's default.
    const bool expirationGiven = readOptionalParameterGiven(frame, expiration);
    frame.endParameters();
    bool stored = false;
    if (UFlagBase* base = asFlagBase(object)) {
        const auto type = static_cast<uint8_t>(Type);
        // A null from setFlag passes through flagValue as null, so one test covers a flag that was
        // neither found nor made and a class without a fitting value property.
        if (uint8_t* slot = flagValue(base->setFlag(name, type, create, expirationGiven, expiration), type)) {
            storeValue(slot, value);
            stored = true;
        }
    }
    storeResult(result, stored);
}

// 1110-1116: the value of the flag of the type; zero when there is none.
template <FlagType Type, class T> void getFlagValue(UObject* object, Frame& frame, void* result) {
    const Name name = readParameter<Name>(frame);
    frame.endParameters();
    T value{};
    if (UFlagBase* base = asFlagBase(object)) {
        const auto type = static_cast<uint8_t>(Type);
        if (const uint8_t* slot = flagValue(base->findFlag(name, type), type))
            value = loadValue<T>(slot);
    }
    storeResult(result, value);
}

// Reads the name and type of 1120-1123 and finds the flag.
UObject* readFlagOf(UObject* object, Frame& frame, bool endParameters = true) {
    // A caller that passes false for endParameters still has parameters to read and must end the
    // list itself.
    const Name name = readParameter<Name>(frame);
    const auto type = readParameter<uint8_t>(frame);
    if (endParameters)
        frame.endParameters();
    UFlagBase* base = asFlagBase(object);
    return base ? base->findFlag(name, type) : nullptr;
}

// 1120
void flagExists(UObject* object, Frame& frame, void* result) {
    storeResult(result, readFlagOf(object, frame) != nullptr);
}

// 1121
void deleteFlag(UObject* object, Frame& frame, void* result) {
    const Name name = readParameter<Name>(frame);
    const auto type = readParameter<uint8_t>(frame);
    frame.endParameters();
    UFlagBase* base = asFlagBase(object);
    // False stands both for an object that is no flag base and for a flag that was not there.
    storeResult(result, base && base->deleteFlag(name, type));
}

// 1122
void setExpiration(UObject* object, Frame& frame, void*) {
    // The expiration still follows in the frame, so the parameter list must stay open here.
    UObject* flag = readFlagOf(object, frame, false);
    const int32_t expiration = readParameter<int32_t>(frame);
    frame.endParameters();
    if (flag)
        setScriptValueAt(*flag, offsets::Flag::expiration, expiration);
}

// 1123: -1 for a missing flag.
void getExpiration(UObject* object, Frame& frame, void* result) {
    const UObject* flag = readFlagOf(object, frame);
    // The -1 keeps a missing flag apart from one whose expiration is 0, which deleteExpired leaves
    // alone.
    storeResult(result, flag ? scriptValueAt<int32_t>(*flag, offsets::Flag::expiration) : int32_t{-1});
}

// 1124
void deleteExpired(UObject* object, Frame& frame, void*) {
    const int32_t value = readParameter<int32_t>(frame);
    frame.endParameters();
    if (UFlagBase* base = asFlagBase(object))
        base->deleteExpired(value);
}

// 1125
void setDefaultExpiration(UObject* object, Frame& frame, void*) {
    const int32_t value = readParameter<int32_t>(frame);
    frame.endParameters();
    // setFlag reads this default only when it makes a flag, so flags that exist already keep the
    // expiration they have.
    if (UFlagBase* base = asFlagBase(object))
        setScriptValueAt(*base, offsets::FlagBase::defaultFlagExpiration, value);
}

// 1126: the new iterator's id; a type given filters by it, even type 0.
void openIterator(UObject* object, Frame& frame, void* result) {
    uint8_t type = 0;
    // Type 0 is a real flag type, so the value alone could not tell a filter on it from no filter.
    const bool typeGiven = readOptionalParameterGiven(frame, type);
    frame.endParameters();
    UFlagBase* base = asFlagBase(object);
    storeResult(result, base ? base->openIterator(typeGiven, type) : int32_t{0});
}

// 1127 and 1128: the next flag's name (and type); None and 0 when there is none.
template <bool WithType> void nextFlag(UObject* object, Frame& frame, void* result) {
    const int32_t id = readParameter<int32_t>(frame);
    Name* name = vm::readInPlace<Name>(frame);
    // The second out parameter is read only in the variant that declares it; reading it for 1127
    // would run past that call's arguments.
    uint8_t* type = WithType ? vm::readInPlace<uint8_t>(frame) : nullptr;
    frame.endParameters();
    // iterateNext writes its outputs only on success. Going through locals lets the script's
    // variables be reset when the iteration has ended.
    Name nextName;
    uint8_t nextType = 0;
    UFlagBase* base = asFlagBase(object);
    const bool produced = base && base->iterateNext(id, nextName, nextType);
    *name = produced ? nextName : Name();
    if (type)
        *type = produced ? nextType : 0;
    storeResult(result, produced);
}

// 1129
void closeIterator(UObject* object, Frame& frame, void*) {
    const int32_t id = readParameter<int32_t>(frame);
    frame.endParameters();
    // An id that is unknown or already closed does nothing, since erasing a missing key has no
    // effect.
    if (UFlagBase* base = asFlagBase(object))
        base->closeIterator(id);
}

// 1130
void deleteAllFlags(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    // Open iterators stay in the map after this, and their ids must still be closed.
    if (UFlagBase* base = asFlagBase(object))
        base->deleteAll();
}

} // namespace

// Each flag type must be paired with the C++ type whose bytes fill its property, because
// storeValue copies as many bytes as that type has: 12 for a Vector, 4 for a float. The table in
// UFlagBase.cpp lists the sizes that flagValue checks, so the two lists have to change together.
void registerFlagBaseNatives() {
    registerNative(1100, &setFlagValue<FlagType::Bool, bool>);
    registerNative(1101, &setFlagValue<FlagType::Byte, uint8_t>);
    registerNative(1102, &setFlagValue<FlagType::Int, int32_t>);
    registerNative(1103, &setFlagValue<FlagType::Float, float>);
    registerNative(1104, &setFlagValue<FlagType::Name, Name>);
    registerNative(1105, &setFlagValue<FlagType::Vector, Vector>);
    registerNative(1106, &setFlagValue<FlagType::Rotator, Rotator>);
    registerNative(1110, &getFlagValue<FlagType::Bool, bool>);
    registerNative(1111, &getFlagValue<FlagType::Byte, uint8_t>);
    registerNative(1112, &getFlagValue<FlagType::Int, int32_t>);
    registerNative(1113, &getFlagValue<FlagType::Float, float>);
    registerNative(1114, &getFlagValue<FlagType::Name, Name>);
    registerNative(1115, &getFlagValue<FlagType::Vector, Vector>);
    registerNative(1116, &getFlagValue<FlagType::Rotator, Rotator>);
    registerNative(1120, &flagExists);
    registerNative(1121, &deleteFlag);
    registerNative(1122, &setExpiration);
    registerNative(1123, &getExpiration);
    registerNative(1124, &deleteExpired);
    registerNative(1125, &setDefaultExpiration);
    registerNative(1126, &openIterator);
    registerNative(1127, &nextFlag<false>);
    registerNative(1128, &nextFlag<true>);
    registerNative(1129, &closeIterator);
    registerNative(1130, &deleteAllFlags);
    registerExtStringNatives();
}

} // namespace hv::extension
