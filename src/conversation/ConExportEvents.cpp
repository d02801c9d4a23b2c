// The body of one exported event, as the row of its stored type lists its fields; Choice events are written
// by writeConChoiceEvent.
#include "conversation/ConEventKinds.h"
#include "conversation/ConExport.h"
#include "conversation/ConFieldIo.h"
#include "conversation/ConObjectProperties.h"

#include "core/UObject.h"
#include "extension/UConEventRandomLabel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hv::compiler {

namespace {

// Builds the path without its extension and counts the line for its speaker in the same step, so
// it must run exactly once per speech event and in record order; a second call for the same line
// would shift the numbers after it. The third line of speaker Ann in conversation Intro owned by
// Bob gives Bob\Intro\Ann03.
std::string speechAudioPath(ConExport& state, const UObject* conversation, const std::string& speaker) {
    // An empty speaker and one missing from the name table both keep -1 and so share one count.
    int32_t position = -1;
    if (!speaker.empty()) {
        const auto found = std::find(state.names.begin(), state.names.end(), speaker);
        if (found != state.names.end())
            position = static_cast<int32_t>(found - state.names.begin());
    }
    auto counted = std::find_if(state.speakerCounts.begin(), state.speakerCounts.end(),
                                [&](const auto& entry) { return entry.first == position; });
    // A speaker's first line is number 1; the count is raised before it is read, so the second
    // line gets 2.
    int32_t lines = 1;
    if (counted != state.speakerCounts.end())
        lines = ++counted->second;
    else
        state.speakerCounts.emplace_back(position, 1);
    // Data link conversations share one fixed folder in place of the owner's, so their owner name
    // does not show in the path.
    const std::string name = namePropertyText(conversation, "conName");
    const std::string directory = getBoolProperty(conversation, "bDataLinkCon")
                                      ? "DiveRizo\\" + name + "\\"
                                      : getTextProperty(conversation, "conOwnerName") + "\\" + name + "\\";
    // Two digits are a minimum, not a limit: 3 becomes 03 and 120 stays 120. Sixteen bytes hold
    // the longest 32-bit number with its terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%02d", lines);
    return directory + speaker + number;
}

void writeSpeech(ConExport& state, UObject* conversation, UObject* event) {
    ConWriter& out = state.writer;
    const std::string speaker = getTextProperty(event, "speakerName");
    exportConNameRef(state, speaker);
    exportConNameRef(state, getTextProperty(event, "speakingToName"));
    // The line object may be missing; the text, the audio name and the flags are still written, so
    // the record keeps its full set of fields.
    const UObject* line = getObjectProperty(event, "ConSpeech");
    writeConString(out, getTextProperty(line, "speech"));
    // The path is built even without a sound, because the record holds a file name either way and
    // the speaker's count has to advance. An index of -1 makes exportConAudio return right after
    // writing the name.
    exportConAudio(state, speechAudioPath(state, conversation, speaker),
                   line ? getIntProperty(line, "soundID") : -1);
    writeConBool(out, getBoolProperty(event, "bContinued"));
    writeConBool(out, getBoolProperty(event, "bBold"));
    writeConInt(out, getByteProperty(event, "speechFont"));
}

// A struct member or a float written as the 32 bits it holds; 0 when the object lacks it.
void writeMemberBits(ConExport& state, UObject* event, const char* structProperty, const char* member) {
    // The bits are copied, not converted, so integer and float members can both go through
    // writeConInt: a float 1.0 is written as 0x3F800000.
    int32_t bits = 0;
    if (const uint8_t* value = structMemberAddress(event, structProperty, member))
        std::memcpy(&bits, value, sizeof bits);
    writeConInt(state.writer, bits);
}

void writeCamera(ConExport& state, UObject*, UObject* event) {
    ConWriter& out = state.writer;
    const uint8_t type = getByteProperty(event, "cameraType");
    writeConInt(out, type);
    writeConInt(out, getByteProperty(event, "cameraPosition"));
    writeConInt(out, getByteProperty(event, "cameraTransition"));
    // The type decides how much follows the three codes: type 1 adds three rotation members and
    // three floats, type 2 adds three offset members, and other types end here. A reader has to
    // branch on the same code to find the next event.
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
void writeRandomLabels(ConExport& state, UObject*, UObject* event) {
    ConWriter& out = state.writer;
    const auto* random = dynamic_cast<const extension::UConEventRandomLabel*>(event);
    // The count has to equal the number of strings that follow, so an object of another class
    // writes 0 and no strings. The three cycle flags come after the list in both cases.
    writeConInt(out, random ? static_cast<int32_t>(random->labels.size()) : 0);
    if (random)
        for (const std::string& label : random->labels)
            writeConString(out, label);
    for (const char* flag : {"bCycleEvents", "bCycleOnce", "bCycleRandom"})
        writeConBool(out, getBoolProperty(event, flag));
}

void writeComment(ConExport& state, UObject*, UObject* event) {
    const std::string text = getTextProperty(event, "commentText");
    ConFieldWriter{.writer = state.writer}.field(conUnits(text));
}

// Choice events are written apart, with the choices and labels the caller gathered.
void writeNoRecord(ConExport&, UObject*, UObject*) {}

// By ConObjectRecord.
constexpr void (*conRecordWriters[])(ConExport& state, UObject* conversation, UObject* event) = {
    writeSpeech, writeNoRecord, writeCamera, writeRandomLabels, writeComment};

} // namespace

// Appends one value or group of values per step, so the order of the row's steps is the layout of
// the record. A type without a row adds nothing. The steps' version and fallback are not
// consulted, because the export writes the version that has every field.
void writeConEventBody(ConExport& state, UObject* conversation, UObject* event, uint8_t type) {
    const ConEventKind* kind = conEventKind(type);
    if (!kind)
        return;
    ConWriter& out = state.writer;
    // Holds the value of the latest bool step that was written. It starts false, so a conditional
    // step with no bool before it would be written.
    bool lastBool = false;
    for (const ConObjectStep& step : kind->objectFields) {
        // After a bool written as true, the steps marked whileLastFalse are left out entirely,
        // without a placeholder. A skipped step does not touch lastBool, so several conditional
        // steps in a row depend on the same bool.
        if (step.whileLastFalse && lastBool)
            continue;
        const char* property = step.property;
        switch (step.op) {
        case ConObjectOp::Int:
        case ConObjectOp::JumpTarget:
            writeConInt(out, getIntProperty(event, property));
            break;
        case ConObjectOp::Byte:
            writeConInt(out, getByteProperty(event, property));
            break;
        case ConObjectOp::Bool:
            lastBool = getBoolProperty(event, property);
            writeConBool(out, lastBool);
            break;
        case ConObjectOp::Text:
            writeConString(out, getTextProperty(event, property));
            break;
        case ConObjectOp::NameText:
            writeConString(out, namePropertyText(event, property));
            break;
        case ConObjectOp::NameRef:
            exportConNameRef(state, getTextProperty(event, property));
            break;
        case ConObjectOp::FlagRefs:
            exportConFlagRefs(state, getObjectProperty(event, property));
            break;
        case ConObjectOp::Opaque:
            // The zero keeps the fields after it at their place in the record.
            writeConInt(out, 0);
            break;
        case ConObjectOp::AnimFlags:
            // Both flags set give 3, and bLoopAnim alone gives 2.
            writeConInt(out, (getBoolProperty(event, "bFinishAnim") ? 1 : 0) |
                                 (getBoolProperty(event, "bLoopAnim") ? 2 : 0));
            writeConInt(out, 0);
            writeConInt(out, 0);
            break;
        case ConObjectOp::Record:
            // The enumerator is used unchecked as the index, so conRecordWriters must keep the
            // order and length of ConObjectRecord. For Choices the entry writes nothing.
            conRecordWriters[static_cast<size_t>(step.record)](state, conversation, event);
            break;
        }
    }
}

} // namespace hv::compiler
