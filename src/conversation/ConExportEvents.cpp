// The body of one exported event, chosen by its stored type; Choice events are written by
// writeConChoiceEvent.
#include "conversation/ConExport.h"
#include "conversation/ConObjectProperties.h"

#include "core/UObject.h"
#include "extension/UConEventRandomLabel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hv::compiler {

namespace {

std::string speechAudioPath(ConExport& state, const UObject* conversation, const std::string& speaker) {
    int32_t position = -1;
    if (!speaker.empty()) {
        const auto found = std::find(state.names.begin(), state.names.end(), speaker);
        if (found != state.names.end())
            position = static_cast<int32_t>(found - state.names.begin());
    }
    auto counted = std::find_if(state.speakerCounts.begin(), state.speakerCounts.end(),
                                [&](const auto& entry) { return entry.first == position; });
    int32_t lines = 1;
    if (counted != state.speakerCounts.end())
        lines = ++counted->second;
    else
        state.speakerCounts.emplace_back(position, 1);
    const std::string name = namePropertyText(conversation, "conName");
    const std::string directory = getBoolProperty(conversation, "bDataLinkCon")
                                      ? "DiveRizo\\" + name + "\\"
                                      : getTextProperty(conversation, "conOwnerName") + "\\" + name + "\\";
    char number[16];
    std::snprintf(number, sizeof number, "%02d", lines);
    return directory + speaker + number;
}

void writeSpeech(ConExport& state, const UObject* conversation, const UObject* event) {
    ConWriter& out = state.writer;
    const std::string speaker = getTextProperty(event, "speakerName");
    exportConNameRef(state, speaker);
    exportConNameRef(state, getTextProperty(event, "speakingToName"));
    const UObject* line = getObjectProperty(event, "ConSpeech");
    writeConString(out, getTextProperty(line, "speech"));
    exportConAudio(state, speechAudioPath(state, conversation, speaker), line ? getIntProperty(line, "soundID") : -1);
    writeConBool(out, getBoolProperty(event, "bContinued"));
    writeConBool(out, getBoolProperty(event, "bBold"));
    writeConInt(out, getByteProperty(event, "speechFont"));
}

// A struct member or a float written as the 32 bits it holds; 0 when the object lacks it.
void writeMemberBits(ConExport& state, UObject* event, const char* structProperty, const char* member) {
    int32_t bits = 0;
    if (const uint8_t* value = structMemberAddress(event, structProperty, member))
        std::memcpy(&bits, value, sizeof bits);
    writeConInt(state.writer, bits);
}

void writeCamera(ConExport& state, UObject* event) {
    ConWriter& out = state.writer;
    const uint8_t type = getByteProperty(event, "cameraType");
    writeConInt(out, type);
    writeConInt(out, getByteProperty(event, "cameraPosition"));
    writeConInt(out, getByteProperty(event, "cameraTransition"));
    if (type == 1) {
        for (const char* member : {"Pitch", "Yaw", "Roll"})
            writeMemberBits(state, event, "Rotation", member);
        for (const char* property : {"heightModifier", "centerModifier", "distanceMultiplier"})
            writeConFloat(out, getFloatProperty(event, property));
    } else if (type == 2) {
        for (const char* member : {"X", "Y", "Z"})
            writeMemberBits(state, event, "cameraOffset", member);
    }
}

// Labels live in the native list of a Random Label object; any other object has none.
void writeRandomLabels(ConExport& state, const UObject* event) {
    ConWriter& out = state.writer;
    const auto* random = dynamic_cast<const extension::UConEventRandomLabel*>(event);
    writeConInt(out, random ? static_cast<int32_t>(random->labels.size()) : 0);
    if (random)
        for (const std::string& label : random->labels)
            writeConString(out, label);
    for (const char* flag : {"bCycleEvents", "bCycleOnce", "bCycleRandom"})
        writeConBool(out, getBoolProperty(event, flag));
}

void writeComment(ConExport& state, const UObject* event) {
    ConWriter& out = state.writer;
    const std::vector<uint16_t> units = conTextToUnits(getTextProperty(event, "commentText"));
    writeConInt(out, static_cast<int32_t>((units.size() + 1) * 2)); // the closing 0 unit included
    for (uint16_t unit : units) {
        out.out.push_back(static_cast<char>(unit & 0xFF));
        out.out.push_back(static_cast<char>(unit >> 8));
    }
    out.out.append(2, '\0');
}

} // namespace

void writeConEventBody(ConExport& state, UObject* conversation, UObject* event, uint8_t type) {
    ConWriter& out = state.writer;
    switch (type) {
    case 0:
        writeSpeech(state, conversation, event);
        break;
    case 2:
        exportConFlagRefs(state, getObjectProperty(event, "flagRef"));
        break;
    case 3:
        exportConFlagRefs(state, getObjectProperty(event, "flagRef"));
        writeConString(out, getTextProperty(event, "setLabel"));
        break;
    case 4:
        writeConInt(out, 0);
        writeConString(out, getTextProperty(event, "ObjectName"));
        writeConString(out, getTextProperty(event, "failLabel"));
        break;
    case 5:
        writeConInt(out, 0);
        writeConString(out, getTextProperty(event, "ObjectName"));
        writeConInt(out, getIntProperty(event, "transferCount"));
        exportConNameRef(state, getTextProperty(event, "fromName"));
        exportConNameRef(state, getTextProperty(event, "toName"));
        writeConString(out, getTextProperty(event, "failLabel"));
        break;
    case 6:
        writeCamera(state, event);
        break;
    case 7:
        exportConNameRef(state, getTextProperty(event, "eventOwnerName"));
        writeConString(out, namePropertyText(event, "Sequence"));
        writeConInt(out, (getBoolProperty(event, "bFinishAnim") ? 1 : 0) | (getBoolProperty(event, "bLoopAnim") ? 2 : 0));
        writeConInt(out, 0);
        writeConInt(out, 0);
        break;
    case 8:
        exportConNameRef(state, getTextProperty(event, "eventOwnerName"));
        break;
    case 9:
        writeConString(out, getTextProperty(event, "jumpLabel"));
        writeConInt(out, getIntProperty(event, "conID"));
        break;
    case 10:
        writeRandomLabels(state, event);
        break;
    case 11:
        writeConString(out, namePropertyText(event, "triggerTag"));
        break;
    case 12: {
        writeConString(out, namePropertyText(event, "goalName"));
        const bool completed = getBoolProperty(event, "bGoalCompleted");
        writeConBool(out, completed);
        if (!completed) {
            writeConString(out, getTextProperty(event, "goalText"));
            writeConBool(out, getBoolProperty(event, "bPrimaryGoal"));
        }
        break;
    }
    case 13:
        writeConString(out, getTextProperty(event, "noteText"));
        break;
    case 14:
        writeConInt(out, getIntProperty(event, "pointsToAdd"));
        writeConString(out, getTextProperty(event, "awardMessage"));
        break;
    case 15:
        writeConInt(out, getIntProperty(event, "creditsToAdd"));
        break;
    case 16:
        writeConInt(out, getByteProperty(event, "personaType"));
        writeConInt(out, getByteProperty(event, "condition"));
        writeConInt(out, getIntProperty(event, "Value"));
        writeConString(out, getTextProperty(event, "jumpLabel"));
        break;
    case 17:
        writeComment(state, event);
        break;
    default: // Choice events are written apart; End and anything above have no body
        break;
    }
}

} // namespace hv::compiler
