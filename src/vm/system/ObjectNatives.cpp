// The natives that act on objects: states and probes, class tests, enumerator names, property values as
// text, loading by path, the all-objects loop, configuration and localisation, the microsecond timer, and
// the natives declared by the game's packages that do nothing here.

#include "core/ChainBounds.h"
#include "core/ConfigStore.h"
#include "core/ObjectConfig.h"
#include "core/IntMath.h"
#include "core/Localization.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "vm/ErrorReporting.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/states/Probes.h"
#include "vm/states/States.h"
#include "vm/system/NativeTable.h"
#include "vm/system/NativeTemplates.h"
#include "vm/system/ObjectIterator.h"

#include <chrono>
#include <string>

namespace hv::vm {
namespace {

using S = std::string;
using I = int32_t;

// Tests only for the closing token and leaves it in place, so endParameters can still consume it.
bool parameterGiven(const Frame& frame) {
    return frame.peekToken() != token::EndOfParameters;
}

// GotoState: the state left out is the current one.
void gotoStateNative(UObject* object, Frame& frame, void*) {
    // Taken before the parameters are evaluated, so a state change made while evaluating them does
    // not alter the default.
    const Name current = object ? object->stateName() : Name();
    const Name state = parameterGiven(frame) ? readParameter<Name>(frame) : current;
    // If the state was left out, the closing token is still next, so the label falls back to the
    // empty Name too.
    const Name label = parameterGiven(frame) ? readParameter<Name>(frame) : Name();
    frame.endParameters();
    // The parameters have been consumed by now even for a null object, which keeps the frame in
    // step with the bytecode.
    if (object)
        gotoStateByScript(*object, current, state, label);
}

// Walks from the object's current state up through the states it extends. With B extending A and
// the object in B, asking for A fails on the first step and matches on the second. An object
// without a state frame answers false.
void isInStateNative(UObject* object, Frame& frame, void* result) {
    const Name name = readParameter<Name>(frame);
    frame.endParameters();
    const StateFrame* state = object ? object->stateFrame.get() : nullptr;
    bool found = false;
    const UStruct* level = state ? state->state : nullptr;
    // The step limit ends the walk even if the chain loops back on itself.
    for (int step = 0; level && !found && step < maxChainSteps; ++step) {
        found = level->name == name;
        // A super that is not a state casts to null and ends the walk.
        level = dynamic_cast<const UState*>(level->superField);
    }
    storeResult(result, found);
}

void stateNameNative(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    storeResult(result, object ? object->stateName() : Name());
}

// EnableProbe clears the event's bit in the object's disabled probes, DisableProbe sets it.
template <bool enable> void probeNative(UObject* object, Frame& frame, void*) {
    // Read before the null test, so the parameter list is consumed whether or not there is an
    // object to change.
    const Name probe = readParameter<Name>(frame);
    frame.endParameters();
    if (!object)
        return;
    if (enable)
        enableProbe(*object, probe);
    else
        disableProbe(*object, probe);
}

void isANative(UObject* object, Frame& frame, void* result) {
    const Name name = readParameter<Name>(frame);
    frame.endParameters();
    storeResult(result, object && object->isA(name));
}

// Classes arrive as plain object references, so both are cast first; a null or non-class on either
// side answers false.
bool classIsChildOf(UObject* a, UObject* b) {
    auto* child = dynamic_cast<UClass*>(a);
    auto* parent = dynamic_cast<UClass*>(b);
    return child && parent && child->isChildOf(parent);
}

// Answers the empty Name for a null or non-enum object and for an index out of range: with three
// names, 2 gives the last one, while 3 and -1 give the empty Name.
Name enumName(UObject* e, I index) {
    const auto* enumeration = dynamic_cast<const UEnum*>(e);
    if (!enumeration || index < 0 || static_cast<size_t>(index) >= enumeration->names.size())
        return {};
    return enumeration->names[static_cast<size_t>(index)];
}

// The property of that name and its first element in the object's block; null when there is none.
UProperty* propertyElement(UObject* object, const S& propertyName, uint8_t*& element) {
    const Name name(propertyName);
    element = object ? object->propertyValue(name) : nullptr;
    // The class is dereferenced only when the lookup gave an element, so a null object never
    // reaches it.
    return element ? object->objectClass->findProperty(name) : nullptr;
}

// An unknown property name, or a null object, gives the empty string.
void getPropertyTextNative(UObject* object, Frame& frame, void* result) {
    const S propertyName = readParameter<S>(frame);
    frame.endParameters();
    uint8_t* element = nullptr;
    const UProperty* property = propertyElement(object, propertyName, element);
    storeResult(result, property ? property->exportText(element) : S());
}

void setPropertyTextNative(UObject* object, Frame& frame, void*) {
    const S propertyName = readParameter<S>(frame);
    const S value = readParameter<S>(frame);
    frame.endParameters();
    uint8_t* element = nullptr;
    // The text is written straight into the object's own storage; an unknown name changes nothing.
    if (const UProperty* property = propertyElement(object, propertyName, element))
        property->importText(element, value);
}

void dynamicLoadObjectNative(UObject*, Frame& frame, void* result) {
    const S path = readParameter<S>(frame);
    // A null argument and an object that is not a class both reach loadObject as a null class.
    auto* cls = dynamic_cast<UClass*>(readParameter<UObject*>(frame));
    const bool mayFail = evalOptionalBool(frame, false);
    frame.endParameters();
    UObject* loaded = loadObject(path, cls);
    // The queue is flushed before the result is stored, so script receives the reference only once
    // that call has returned.
    flushLoadQueue();
    if (!loaded && !mayFail)
        scriptWarning(frame, "DynamicLoadObject failed: " + path);
    // A failed load stores null either way; mayFail only silences the warning.
    storeResult(result, loaded);
}

void saveConfigNative(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    // The tests run left to right, so a missing object or class skips the save quietly and the
    // warning appears only when the save itself reports failure.
    if (object && object->objectClass && !saveObjectConfig(*object, object->objectClass))
        scriptWarning(frame, "SaveConfig: the configuration file cannot be written");
}

// The pointer is borrowed: the class keeps ownership of its default object.
UObject* classDefaults(const UObject* object) {
    return object && object->objectClass ? object->objectClass->defaultObject.get() : nullptr;
}

void staticSaveConfigNative(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    // Saves the values of the class's default object, not those of the calling instance. Non-null
    // defaults imply a non-null object and class, so the later dereference holds.
    if (UObject* defaults = classDefaults(object); defaults && !saveObjectConfig(*defaults, object->objectClass))
        scriptWarning(frame, "StaticSaveConfig: the configuration file cannot be written");
}

// Reloads the class's default object; this function does not write to the calling instance.
void resetConfigNative(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    if (UObject* defaults = classDefaults(object))
        defaults->loadConfig();
}

// The system store wins whenever it has the key, even with an empty value. The user store is asked
// only when the key is absent there, and a key in neither gives the empty string.
S configValue(const S& section, const S& key) {
    if (auto value = ConfigStore::systemIni().get(section, key))
        return *value;
    return ConfigStore::userIni().get(section, key).value_or(S());
}

// foreach AllObjects(class, variable): every live object of the class in turn in the variable.
void allObjectsNative(UObject*, Frame& frame, void*) {
    // Anything that is not a class becomes null, which makes the iterator visit objects of every
    // class.
    auto* cls = dynamic_cast<UClass*>(readParameter<UObject*>(frame));
    // The iterator writes through this pointer on each step. If the operand names no variable it
    // is a scratch slot, so the loop still runs but its objects land nowhere script can see.
    UObject** variable = readInPlace<UObject*>(frame);
    // The list must be closed before the loop starts, because the driver expects the iterator's
    // parameters to have been read.
    frame.endParameters();
    runIterator(frame, AllObjectsIterator(cls, variable));
}

// The monotonic clock in microseconds, low 32 bits.
I clockMicroseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    // Going through unsigned types drops the high bits: a count of 4294967297 becomes 1. The value
    // therefore wraps about every 71.6 minutes.
    return static_cast<I>(static_cast<uint32_t>(static_cast<uint64_t>(micros)));
}

// The clock is read after the parameter list is closed, so evaluating the operand is not part of
// the measured time.
void clockNative(UObject*, Frame& frame, void*) {
    I* variable = readInPlace<I>(frame);
    frame.endParameters();
    *variable = clockMicroseconds();
}

// Replaces the start time in the variable with the time elapsed since. A start of 1000 read back
// at 251000 leaves 250000, which native 1007 turns into 0.25 seconds.
void unclockNative(UObject*, Frame& frame, void*) {
    I* variable = readInPlace<I>(frame);
    frame.endParameters();
    *variable = intSubtract(clockMicroseconds(), *variable);
}

// Evaluates an argument of any plain value, reference or name of at most `size` bytes and drops it.
void dropArgument(Frame& frame, int64_t size) {
    // The value is written into these 8 bytes, so size must not exceed 8; the callers pass 4 and
    // the size of a pointer.
    uint64_t ignored = 0;
    stepFrame(frame, frame.object, &ignored, ResultType::scratch(size));
}

// Takes one reference-sized argument and answers 0.
void ignoreReferenceNative(UObject*, Frame& frame, void* result) {
    dropArgument(frame, sizeof(UObject*));
    frame.endParameters();
    storeResult(result, I{0});
}

// The comma fold evaluates the parameters left to right, matching their order in the bytecode.
// They are evaluated rather than skipped, so their side effects still happen and the frame ends up
// behind them.
template <class... Parameters> void noEffect(Frame& frame) {
    (readParameter<Parameters>(frame), ...);
    frame.endParameters();
}

// The entries are not in numeric order, so code that searches the span must not assume it is
// sorted.
const NumberedNative objectTable[] = {
    {113, gotoStateNative},
    {281, isInStateNative},
    {284, stateNameNative},
    {117, probeNative<true>},
    {118, probeNative<false>},
    {303, isANative},
    {258, binaryNative<UObject*, UObject*, classIsChildOf>},
    {751, ignoreReferenceNative},
    {1001, allObjectsNative},
    {536, saveConfigNative},
    {1005, clockNative},
    {1006, unclockNative},
    {1007, unaryNative<I, [](I us) { return static_cast<float>(us) / 1000000.0f; }>},
    {4000,
     [](UObject*, Frame& frame, void*) {
         // Both strings and the 4-byte argument are evaluated only to move the frame past them.
         readParameter<S>(frame);
         readParameter<S>(frame);
         dropArgument(frame, 4);
         frame.endParameters();
     }},
    {4001, [](UObject*, Frame& frame, void*) { noEffect<S>(frame); }},
    {4002, [](UObject*, Frame& frame, void*) { noEffect<S, S>(frame); }},
    {4003,
     [](UObject*, Frame& frame, void* result) {
         noEffect<S>(frame);
         storeResult(result, S());
     }},
};

// These are matched by the pair of class and function name, so the spelling here has to agree with
// the script declarations.
const NamedNative namedNatives[] = {
    {"Object", "Localize",
     ternaryNative<S, S, S, [](const S& s, const S& k, const S& p) { return localize(s, k, p); }>},
    {"Object", "DynamicLoadObject", dynamicLoadObjectNative},
    {"Object", "GetEnum", binaryNative<UObject*, I, enumName>},
    {"Object", "GetPropertyText", getPropertyTextNative},
    {"Object", "SetPropertyText", setPropertyTextNative},
    {"Object", "StaticSaveConfig", staticSaveConfigNative},
    {"Object", "ResetConfig", resetConfigNative},
    {"Object", "GetConfig", binaryNative<S, S, configValue>},
    {"Commandlet", "Main",
     [](UObject*, Frame& frame, void* result) {
         noEffect<S>(frame);
         storeResult(result, I{0});
     }},
};

} // namespace

// The span views an array of static storage, so it stays valid for the whole run.
std::span<const NumberedNative> objectNatives() {
    return objectTable;
}
std::span<const NamedNative> objectNamedNatives() {
    return namedNatives;
}

} // namespace hv::vm
