/*
 * Reads the events of a conversation file into objects. importConEvent looks up the event type's
 * list of steps and carries them out in order, each step taking its bytes from the shared reader
 * and setting a property; speech, choices, camera, random labels and comments have readers of
 * their own. The reader has no way back to a field's start, so each path must consume exactly what
 * the file holds, even when the value is dropped or no object takes it. The state also carries
 * speaker and choice counts, which name the sound files, and the jumps to link later.
 */
#include "conversation/ConAudioPaths.h"
#include "conversation/ConEventKinds.h"
#include "conversation/ConFileFormat.h"
#include "conversation/ConImport.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"

#include "core/AsciiCase.h"
#include "core/UObject.h"
#include "extension/UConEventRandomLabel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hv::compiler {

namespace {

constexpr uint64_t choiceRecordSize = 28;

void readSpeech(ConImport& state, UObject* event) {
    ConImportReader& in = state.reader;
    // The id keys the line count below, while the name goes into the sound's file name.
    state.speakerId = readConName(state, event, "speakerName");
    state.speakerName = getTextProperty(event, "speakerName");
    // Kept apart from the current speaker because insertChoiceSpeech needs someone for the
    // player's line to be addressed to.
    if (!equalsIgnoreCase(state.speakerName, conPlayerName))
        state.lastOtherSpeaker = state.speakerName;
    int32_t lines = 1;
    auto counted = std::find_if(state.speakerCounts.begin(), state.speakerCounts.end(),
                                [&](const auto& entry) { return entry.first == state.speakerId; });
    // Counts lines for each speaker, starting at 1. The count goes up in the checking walk too,
    // but each walk has its own state, so the numbers start afresh.
    if (counted != state.speakerCounts.end())
        lines = ++counted->second;
    else
        state.speakerCounts.emplace_back(state.speakerId, 1);
    readConName(state, event, "speakingToName");

    UObject* line = state.make(state.classes.speech);
    setObjectProperty(event, "ConSpeech", line);
    setTextProperty(line, "Speech", in.string());
    in.skipString(); // the audio file name: the sound is found by the speaker's line number instead
    if (state.creating) {
        char number[16];
        // The speaker's third line gets "03", which is joined to the speaker's name;
        // importSpeechAudio adds the folders in front and ".mp3" behind.
        std::snprintf(number, sizeof number, "%02d", lines);
        std::string directory = getBoolProperty(state.conversation, "bDataLinkCon")
                                    ? "DiveRizo\\" + namePropertyText(state.conversation, "conName") + "\\"
                                    : conSpeechAudioDirectory(state);
        setIntProperty(line, "soundID", importSpeechAudio(state, directory + state.speakerName + number));
    }
    setBoolProperty(event, "bContinued", in.boolean());
    setBoolProperty(event, "bBold", in.boolean());
    setByteProperty(event, "speechFont", static_cast<uint8_t>(in.int32() & 0xFF));
}

// What a choice's skill refers to: an object of the class "Class" in the text package, which holds no
// classes, so in practice None. The export writes back the name of whatever is held here.
UObject* choiceSkill(ConImport& state, const std::string& skill) {
    // The checking walk has no text package to search, and the class "Class" may not have been
    // found.
    if (!state.creating || skill.empty() || !state.classes.classClass)
        return nullptr;
    return findObjectInOuter(state.textPackage, Name(skill), state.classes.classClass);
}

void readChoices(ConImport& state, UObject* event) {
    ConImportReader& in = state.reader;
    in.skip(4);
    setBoolProperty(event, "bClearScreen", in.boolean());
    const int32_t count = in.int32();
    // The count is checked against 28 bytes for each choice before the loop makes anything from
    // it.
    in.requireCount(count, choiceRecordSize);
    ++state.choiceEventCount;
    UObject* previous = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        UObject* choice = state.make(state.classes.choice);
        in.skip(4);
        setTextProperty(choice, "choiceText", in.string());
        setBoolProperty(choice, "bDisplayAsSpeech", in.boolean());
        // The skill's name and level are in the file only when this number is not negative;
        // reading them in the other case would shift each later field.
        if (in.int32() >= 0) {
            const std::string skill = in.string();
            setIntProperty(choice, "skillLevelNeeded", in.int32());
            setObjectProperty(choice, "skillNeeded", choiceSkill(state, skill));
        }
        setTextProperty(choice, "choiceLabel", in.string());
        in.skipString();
        if (state.creating) {
            char number[24];
            // The event's number and a letter for the choice: the third choice of the second event
            // has i = 2, so 97 + 2 gives "c" and the name "Choice02c".
            std::snprintf(number, sizeof number, "Choice%02d%c", state.choiceEventCount,
                          static_cast<char>(97 + static_cast<uint8_t>(i)));
            setIntProperty(choice, "soundID",
                           importSpeechAudio(state, conSpeechAudioDirectory(state) + number));
        }
        setObjectProperty(choice, "flagRef", importFlagRefs(state));
        // The first choice hangs on the event and each later one on the choice before it, which
        // keeps the file's order.
        setObjectProperty(previous ? previous : event, previous ? "nextChoice" : "ChoiceList", choice);
        previous = choice;
    }
}

// The type decides how much follows: type 1 has three rotation members and three floats, type 2
// has three offset members, and other types have nothing more.
void readCamera(ConImport& state, UObject* event) {
    ConImportReader& in = state.reader;
    const auto type = static_cast<uint8_t>(in.int32() & 0xFF);
    setByteProperty(event, "cameraType", type);
    setByteProperty(event, "cameraPosition", static_cast<uint8_t>(in.int32() & 0xFF));
    setByteProperty(event, "cameraTransition", static_cast<uint8_t>(in.int32() & 0xFF));
    // Members and floats are stored bit for bit, the way the file holds them.
    auto member = [&](const char* structProperty, const char* name) {
        // Read before the slot is looked up, so the reader moves on even when there is no such
        // member.
        const int32_t value = in.int32();
        if (uint8_t* slot = structMemberAddress(event, structProperty, name))
            std::memcpy(slot, &value, sizeof value);
    };
    auto bits = [&](const char* property) {
        const int32_t value = in.int32();
        float stored;
        // The integer holds the float's bit pattern, so it is copied and not converted: 0x3F800000
        // becomes 1.0, not 1065353216.0.
        std::memcpy(&stored, &value, sizeof stored);
        setFloatProperty(event, property, stored);
    };
    if (type == 1) {
        for (const char* name : {"Pitch", "Yaw", "Roll"})
            member("Rotation", name);
        for (const char* property : {"heightModifier", "centerModifier", "distanceMultiplier"})
            bits(property);
    } else if (type == 2) {
        for (const char* name : {"X", "Y", "Z"})
            member("cameraOffset", name);
    }
}

void readRandomLabels(ConImport& state, UObject* event) {
    ConImportReader& in = state.reader;
    const int32_t count = in.int32();
    in.requireCount(count, 4);
    auto* native = dynamic_cast<extension::UConEventRandomLabel*>(event);
    for (int32_t i = 0; i < count; ++i) {
        // Taken from the file even if the event is not of the native class; otherwise the three
        // flags would be read from the middle of the labels.
        std::string label = in.string();
        if (native)
            native->labels.push_back(std::move(label));
    }
    for (const char* property : {"bCycleEvents", "bCycleOnce", "bCycleRandom"})
        setBoolProperty(event, property, in.boolean());
}

// The stored bytes two at a time as units up to the first 0 unit; an odd last byte is a unit of its own.
void readComment(ConImport& state, UObject* event) {
    const int32_t count = state.reader.int32();
    // The count is in bytes, and zero or less gives an empty text. All of them are taken at once,
    // so stopping at a 0 unit below still leaves the reader at the next field.
    const std::string_view bytes = state.reader.take(count > 0 ? static_cast<uint64_t>(count) : 0);
    std::vector<uint16_t> units;
    for (size_t at = 0; at < bytes.size(); at += 2) {
        const auto low = static_cast<uint8_t>(bytes[at]);
        const auto high = at + 1 < bytes.size() ? static_cast<uint8_t>(bytes[at + 1]) : uint8_t{0};
        // The low byte comes first: 41 01 gives the unit 0x0141.
        const auto unit = static_cast<uint16_t>(low | (high << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    setTextProperty(event, "commentText", conUnitsToText(units));
}

// By ConObjectRecord.
constexpr void (*conRecordReaders[])(ConImport& state, UObject* event) = {readSpeech, readChoices, readCamera,
                                                                          readRandomLabels, readComment};

} // namespace

// An event type without a kind returns at once and reads nothing.
void importConEvent(ConImport& state, UObject* event, uint8_t type) {
    const ConEventKind* kind = conEventKind(type);
    if (!kind)
        return;
    ConImportReader& in = state.reader;
    bool lastBool = false;
    for (const ConObjectStep& step : kind->objectFields) {
        // A step tied to the last Bool is left out when that was true: the file has no bytes for
        // it, and the property is not touched. Before the first Bool the value counts as false.
        if (step.whileLastFalse && lastBool)
            continue;
        const char* property = step.property;
        // Int and Text steps newer than the file read nothing and store the fallback or an empty
        // text.
        const bool present = state.version >= step.since;
        switch (step.op) {
        case ConObjectOp::Int:
            setIntProperty(event, property, present ? in.int32() : step.fallback);
            break;
        case ConObjectOp::Byte:
            setByteProperty(event, property, static_cast<uint8_t>(in.int32() & 0xFF));
            break;
        case ConObjectOp::Bool:
            lastBool = in.boolean();
            setBoolProperty(event, property, lastBool);
            break;
        case ConObjectOp::Text:
            setTextProperty(event, property, present ? in.string() : std::string());
            break;
        case ConObjectOp::NameText:
            setNameProperty(event, property, in.string());
            break;
        case ConObjectOp::NameRef:
            readConName(state, event, property);
            break;
        case ConObjectOp::FlagRefs:
            setObjectProperty(event, property, importFlagRefs(state));
            break;
        case ConObjectOp::Opaque:
            in.skip(4);
            break;
        case ConObjectOp::JumpTarget: {
            const int32_t target = in.int32();
            setIntProperty(event, property, target);
            // Only the id is known here, as the target conversation may not have been read yet;
            // resolveConJumps sets the object once the whole file is in.
            state.jumps.emplace_back(target, event);
            break;
        }
        case ConObjectOp::AnimFlags: {
            const int32_t flags = in.int32();
            // Bit 0 and bit 1 are independent: 1 sets only bFinishAnim, 2 only bLoopAnim, 3 both.
            setBoolProperty(event, "bFinishAnim", (flags & 1) != 0);
            setBoolProperty(event, "bLoopAnim", (flags & 2) != 0);
            in.skip(8);
            break;
        }
        case ConObjectOp::Record:
            // The record's value is the index into the table of readers, so that table and
            // ConObjectRecord must keep the same order.
            conRecordReaders[static_cast<size_t>(step.record)](state, event);
            break;
        }
    }
}

} // namespace hv::compiler
