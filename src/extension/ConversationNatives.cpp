// The natives of the RidAru conversation classes: new flag references and cameras, binding the actors a
// conversation's events name, the speech sounds of its lines and their lengths, and Random Label choices.
#include "extension/ConversationNatives.h"

#include "core/AsciiCase.h"
#include "core/Frame.h"
#include "core/ObjectFlags.h"
#include "core/ScriptValues.h"
#include "extension/ConversationEvents.h"
#include "extension/LabelChoice.h"
#include "extension/SoundLength.h"
#include "extension/UConAudioList.h"
#include "extension/UConEventRandomLabel.h"
#include "extension/WindowResources.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/USound.h"
#include "vm/ErrorReporting.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <exception>
#include <string>

namespace hv::extension {

namespace {

namespace off = offsets;
using vm::readParameter;
using vm::storeResult;

bool isConversation(const UObject* object) {
    return object && object->isA(Name("Conversation"));
}

// Returns null when the class cannot be found, and the callers hand that on to the script.
UObject* newTransient(const char* className) {
    UClass* cls = loadClassByName(className);
    if (!cls)
        return nullptr;
    return newObject(cls, findOrCreatePackage(Name("Transient")), Name(), ObjectFlags::Transient);
}

// The pattern of the natives here: each readParameter takes the next argument from the frame, so
// the reads must follow the script's parameter order, and endParameters comes after the last one
// and before the work.
void newConFlagRef(UObject*, Frame& frame, void* result) {
    const Name flagName = readParameter<Name>(frame);
    const bool value = readParameter<bool>(frame);
    frame.endParameters();
    UObject* flagRef = newTransient("RidAru.ConFlagRef");
    if (flagRef) {
        setScriptValueAt(*flagRef, off::ConFlagRef::FlagName, flagName);
        setScriptValueAt<uint32_t>(*flagRef, off::ConFlagRef::Value, value ? 1 : 0);
    }
    storeResult(result, flagRef);
}

void newConCamera(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    storeResult(result, newTransient("RidAru.ConCamera"));
}

// Binds all events at once against the actors of the given actor's world, so a name that matches
// nobody there ends up as None.
void bindEventsByName(UObject* object, Frame& frame, void*) {
    // The value is not used, but it must be read to move the frame on to the next argument.
    readParameter<UObject*>(frame);
    UObject* actor = readParameter<UObject*>(frame);
    frame.endParameters();
    // Checked only after the arguments are consumed, so the frame is in step even when nothing is
    // done.
    if (!isConversation(object))
        return;
    BindTable table;
    if (const World* world = worldOf(actor))
        for (UObject* worldActor : world->actors)
            addToBindTable(table, worldActor);
    // Entered last so that this actor wins over a world actor with the same BindName. It also
    // takes part when there is no world to list.
    addToBindTable(table, actor);
    for (UObject* event : conversationEvents(*object))
        applyBindTable(*event, table, false);
}

// Unlike binding by name, this touches only fields that match the one actor, so calls for
// different actors add up.
void bindEventsToActor(UObject* object, Frame& frame, void*) {
    UObject* actor = readParameter<UObject*>(frame);
    frame.endParameters();
    if (!isConversation(object) || !actor || !actor->propertyBlock || !actor->isA(Name("Actor")))
        return;
    const bool firstPerson = scriptBoolAt(*object, off::Conversation::bFirstPerson);
    for (UObject* event : conversationEvents(*object))
        bindEventToActor(*event, *actor, firstPerson);
}

// One native number serves two script functions. The object's class tells them apart, and it has
// to be tested before any argument is read because only the event form takes one.
void speechLengthOrUnbind(UObject* object, Frame& frame, void* result) {
    if (object && object->isA(Name("ConEvent"))) {
        UObject* sound = readParameter<UObject*>(frame);
        frame.endParameters();
        storeResult(result, conSoundLength(sound));
        return;
    }
    frame.endParameters();
    if (!isConversation(object))
        return;
    // Clearing never consults the table, so an empty one will do.
    for (UObject* event : conversationEvents(*object))
        applyBindTable(*event, BindTable(), true);
}

// The speech sound of the line, or null; an audio package that fails to read is warned about and gives
// none, so the script goes on as it does for a missing one.
UObject* speechSoundOrNone(UObject* object, int32_t index, const Frame& frame) {
    if (!isConversation(object))
        return nullptr;
    try {
        return conAudioSound(object, index);
    } catch (const std::exception& e) {
        vm::scriptWarning(frame, std::string("cannot load the speech sound: ") + e.what());
        return nullptr;
    }
}

void speechSound(UObject* object, Frame& frame, void* result) {
    const int32_t index = readParameter<int32_t>(frame);
    frame.endParameters();
    storeResult(result, speechSoundOrNone(object, index, frame));
}

void speechSoundLength(UObject* object, Frame& frame, void* result) {
    const int32_t index = readParameter<int32_t>(frame);
    frame.endParameters();
    // A missing sound or a failed load arrives here as null and gives a length of 0.
    storeResult(result, conSoundLength(speechSoundOrNone(object, index, frame)));
}

void labelCount(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    const auto* event = dynamic_cast<UConEventRandomLabel*>(object);
    // Script integers are signed 32-bit, so a larger count is capped rather than wrapped to a
    // negative number.
    storeResult(result, event ? static_cast<int32_t>(std::min<size_t>(event->labels.size(), INT32_MAX)) : 0);
}

void labelAt(UObject* object, Frame& frame, void* result) {
    const int32_t index = readParameter<int32_t>(frame);
    frame.endParameters();
    const auto* event = dynamic_cast<UConEventRandomLabel*>(object);
    // The sign is tested before the cast, as -1 would turn into a huge unsigned index. Any index
    // outside the list gives an empty string.
    const bool inRange = event && index >= 0 && static_cast<size_t>(index) < event->labels.size();
    storeResult(result, inRange ? event->labels[static_cast<size_t>(index)] : std::string());
}

void pickLabel(UObject* object, Frame& frame, void* result) {
    frame.endParameters();
    auto* event = dynamic_cast<UConEventRandomLabel*>(object);
    // The upper limit keeps the narrowing of the count to 32 bits below from losing anything; an
    // empty list has nothing to choose from.
    if (!event || event->labels.empty() || event->labels.size() > UINT32_MAX) {
        storeResult(result, std::string());
        return;
    }
    // chooseLabel works on this copy of the event's cycling state, which it may change.
    LabelCycle cycle;
    cycle.cycleEvents = scriptBoolAt(*event, off::ConEventRandomLabel::bCycleEvents);
    cycle.cycleOnce = scriptBoolAt(*event, off::ConEventRandomLabel::bCycleOnce);
    cycle.cycleRandom = scriptBoolAt(*event, off::ConEventRandomLabel::bCycleRandom);
    cycle.labelsCycled = scriptBoolAt(*event, off::ConEventRandomLabel::bLabelsCycled);
    cycle.cycleIndex = scriptValueAt<int32_t>(*event, off::ConEventRandomLabel::cycleIndex);
    const uint32_t chosen = chooseLabel(cycle, static_cast<uint32_t>(event->labels.size()), labelGenerator());
    // Only a cycling event carries its state on to the next pick; otherwise its properties are
    // left as they were.
    if (cycle.cycleEvents) {
        setScriptValueAt<uint32_t>(*event, off::ConEventRandomLabel::bLabelsCycled,
                                   cycle.labelsCycled ? 1 : 0);
        setScriptValueAt(*event, off::ConEventRandomLabel::cycleIndex, cycle.cycleIndex);
    }
    // Used as an index without a further check, which relies on chooseLabel returning less than
    // the count it was given.
    storeResult(result, event->labels[chosen]);
}

} // namespace

// Goes from the conversation's package name to the matching audio package, then to its sound list
// and the entry at the index. A missing step gives null, but loading errors may throw, which is
// why speechSoundOrNone wraps the call.
UObject* conAudioSound(UObject* conversation, int32_t index) {
    // The string is read straight out of the property block below, so the block must be known to
    // hold it.
    if (!conversation || index < 0 ||
        !blockHolds<std::string>(*conversation, off::Conversation::audioPackageName))
        return nullptr;
    const std::string& audioName = *reinterpret_cast<const std::string*>(conversation->propertyBlock +
                                                                         off::Conversation::audioPackageName);
    if (audioName.empty())
        return nullptr;
    std::string package = conversation->outermost()->name.str();
    // Conversations in "IntroText" with the audio name "01" use the package "IntroAudio01" and its
    // list "ConAudioList_01". The suffix is matched in any case, and a package named just "Text"
    // keeps its whole name.
    if (package.size() > 4 && equalsIgnoreCase(std::string_view(package).substr(package.size() - 4), "Text"))
        package.resize(package.size() - 4);
    Linker* linker = loadPackage(Name(package + "Audio" + audioName));
    if (!linker)
        return nullptr;
    const int32_t found = linker->findExport(Name("ConAudioList_" + audioName), Name("ConAudioList"), "*");
    // Only a positive result counts as a found export.
    if (found <= 0)
        return nullptr;
    auto* list = dynamic_cast<UConAudioList*>(linker->objectAt(found));
    if (!list)
        return nullptr;
    // The entries are there only once the list is loaded, so this precedes the range check.
    preloadObject(list);
    if (static_cast<size_t>(index) >= list->entries.size())
        return nullptr;
    UObject* sound = list->entries[static_cast<size_t>(index)];
    preloadObject(sound);
    return sound;
}

// Anything that is not a USound, null included, lasts 0 seconds. The sound is loaded first because
// the length is worked out from its data.
float conSoundLength(UObject* object) {
    auto* sound = dynamic_cast<USound*>(object);
    if (!sound)
        return 0.0f;
    preloadObject(sound);
    return soundFileSeconds(sound->data);
}

// Script code calls natives by number, so these must agree with the numbers in the script
// declarations.
void registerRidAruNatives() {
    registerNative(2050, &newConFlagRef);
    registerNative(2051, &newConCamera);
    registerNative(2052, &bindEventsByName);
    registerNative(2053, &bindEventsToActor);
    registerNative(2054, &speechLengthOrUnbind);
    registerNative(2055, &speechSound);
    registerNative(2056, &speechSoundLength);
    registerNative(2060, &labelCount);
    registerNative(2061, &labelAt);
    registerNative(2062, &pickLabel);
}

} // namespace hv::extension
