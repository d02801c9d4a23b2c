#include "conversation/ConAudioPaths.h"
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
    state.speakerId = readConName(state, event, "speakerName");
    state.speakerName = getTextProperty(event, "speakerName");
    if (!equalsIgnoreCase(state.speakerName, conPlayerName))
        state.lastOtherSpeaker = state.speakerName;
    int32_t lines = 1;
    auto counted = std::find_if(state.speakerCounts.begin(), state.speakerCounts.end(),
                                [&](const auto& entry) { return entry.first == state.speakerId; });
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
    if (!state.creating || skill.empty() || !state.classes.classClass)
        return nullptr;
    return findObjectInOuter(state.textPackage, Name(skill), state.classes.classClass);
}

void readChoices(ConImport& state, UObject* event) {
    ConImportReader& in = state.reader;
    in.skip(4);
    setBoolProperty(event, "bClearScreen", in.boolean());
    const int32_t count = in.int32();
    in.requireCount(count, choiceRecordSize);
    ++state.choiceEventCount;
    UObject* previous = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        UObject* choice = state.make(state.classes.choice);
        in.skip(4);
        setTextProperty(choice, "choiceText", in.string());
        setBoolProperty(choice, "bDisplayAsSpeech", in.boolean());
        if (in.int32() >= 0) {
            const std::string skill = in.string();
            setIntProperty(choice, "skillLevelNeeded", in.int32());
            setObjectProperty(choice, "skillNeeded", choiceSkill(state, skill));
        }
        setTextProperty(choice, "choiceLabel", in.string());
        in.skipString();
        if (state.creating) {
            char number[24];
            std::snprintf(number, sizeof number, "Choice%02d%c", state.choiceEventCount,
                          static_cast<char>(97 + static_cast<uint8_t>(i)));
            setIntProperty(choice, "soundID", importSpeechAudio(state, conSpeechAudioDirectory(state) + number));
        }
        setObjectProperty(choice, "flagRef", importFlagRefs(state));
        setObjectProperty(previous ? previous : event, previous ? "nextChoice" : "ChoiceList", choice);
        previous = choice;
    }
}

void readCamera(ConImport& state, UObject* event) {
    ConImportReader& in = state.reader;
    const auto type = static_cast<uint8_t>(in.int32() & 0xFF);
    setByteProperty(event, "cameraType", type);
    setByteProperty(event, "cameraPosition", static_cast<uint8_t>(in.int32() & 0xFF));
    setByteProperty(event, "cameraTransition", static_cast<uint8_t>(in.int32() & 0xFF));
    // Members and floats are stored bit for bit, the way the file holds them.
    auto member = [&](const char* structProperty, const char* name) {
        const int32_t value = in.int32();
        if (uint8_t* slot = structMemberAddress(event, structProperty, name))
            std::memcpy(slot, &value, sizeof value);
    };
    auto bits = [&](const char* property) {
        const int32_t value = in.int32();
        float stored;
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
    const std::string_view bytes = state.reader.take(count > 0 ? static_cast<uint64_t>(count) : 0);
    std::vector<uint16_t> units;
    for (size_t at = 0; at < bytes.size(); at += 2) {
        const auto low = static_cast<uint8_t>(bytes[at]);
        const auto high = at + 1 < bytes.size() ? static_cast<uint8_t>(bytes[at + 1]) : uint8_t{0};
        const auto unit = static_cast<uint16_t>(low | (high << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    setTextProperty(event, "commentText", conUnitsToText(units));
}

} // namespace

void importConEvent(ConImport& state, UObject* event, uint8_t type) {
    ConImportReader& in = state.reader;
    switch (type) {
    case 0:
        readSpeech(state, event);
        break;
    case 1:
        readChoices(state, event);
        break;
    case 2:
        setObjectProperty(event, "flagRef", importFlagRefs(state));
        break;
    case 3:
        setObjectProperty(event, "flagRef", importFlagRefs(state));
        setTextProperty(event, "setLabel", in.string());
        break;
    case 4:
        in.skip(4);
        setTextProperty(event, "ObjectName", in.string());
        setTextProperty(event, "failLabel", in.string());
        break;
    case 5:
        in.skip(4);
        setTextProperty(event, "ObjectName", in.string());
        setIntProperty(event, "transferCount", state.version <= 26 ? 1 : in.int32());
        readConName(state, event, "fromName");
        readConName(state, event, "toName");
        setTextProperty(event, "failLabel", in.string());
        break;
    case 6:
        readCamera(state, event);
        break;
    case 7: {
        readConName(state, event, "eventOwnerName");
        setNameProperty(event, "Sequence", in.string());
        const int32_t flags = in.int32();
        setBoolProperty(event, "bFinishAnim", (flags & 1) != 0);
        setBoolProperty(event, "bLoopAnim", (flags & 2) != 0);
        in.skip(8);
        break;
    }
    case 8:
        readConName(state, event, "eventOwnerName");
        break;
    case 9: {
        setTextProperty(event, "jumpLabel", in.string());
        const int32_t target = in.int32();
        setIntProperty(event, "conID", target);
        state.jumps.emplace_back(target, event);
        break;
    }
    case 10:
        readRandomLabels(state, event);
        break;
    case 11:
        setNameProperty(event, "triggerTag", in.string());
        break;
    case 12: {
        setNameProperty(event, "goalName", in.string());
        const bool completed = in.boolean();
        setBoolProperty(event, "bGoalCompleted", completed);
        if (!completed) {
            setTextProperty(event, "goalText", in.string());
            setBoolProperty(event, "bPrimaryGoal", in.boolean());
        }
        break;
    }
    case 13:
        setTextProperty(event, "noteText", in.string());
        break;
    case 14:
        setIntProperty(event, "pointsToAdd", in.int32());
        setTextProperty(event, "awardMessage", state.version > 26 ? in.string() : std::string());
        break;
    case 15:
        setIntProperty(event, "creditsToAdd", in.int32());
        break;
    case 16:
        setByteProperty(event, "personaType", static_cast<uint8_t>(in.int32() & 0xFF));
        setByteProperty(event, "condition", static_cast<uint8_t>(in.int32() & 0xFF));
        setIntProperty(event, "Value", in.int32());
        setTextProperty(event, "jumpLabel", in.string());
        break;
    case 17:
        readComment(state, event);
        break;
    default:
        break;
    }
}

} // namespace hv::compiler
