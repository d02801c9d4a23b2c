/*
 * Writes a conversation file model as plain text, one field to a line, so that two models can be
 * compared as strings and a difference shows the name of its field. dumpConFile walks down through
 * conversations, events and choices, and all of them append to one string through the same Dump.
 * Each level is indented by one more space. Text is written in hex and floats as their bits, so
 * the dump loses nothing to rounding or unprintable characters.
 */
#include "ConDump.h"

#include <bit>
#include <cstdio>

namespace hv::compiler::test {

namespace {

// Holds a reference to the caller's string, which must outlive it. It keeps no other state: the
// depth travels in the prefix that each call receives.
class Dump {
public:
    explicit Dump(std::string& out) : out_(out) {}

    // An eventID of 5 at a depth of two spaces gives "  eventID 5". An empty value still gives its
    // line, with the space after the key at its end.
    void line(const std::string& prefix, const char* key, const std::string& value) {
        out_.append(prefix).append(key).append(1, ' ').append(value).append(1, '\n');
    }
    // The line that opens a nested record.
    void header(const std::string& prefix, const char* key) { out_ += prefix + key + "\n"; }

    // "Hi" becomes "4869". A line break or a zero byte inside a text thus cannot split or end a
    // line of the dump.
    static std::string hex(const std::string& bytes) {
        std::string text;
        // Two digits and the closing zero that snprintf writes.
        char digits[3];
        // The byte has to be unsigned: as a negative char, 0xe9 would be widened to ffffffe9 and
        // the buffer would keep only "ff".
        for (unsigned char c : bytes) {
            std::snprintf(digits, sizeof digits, "%02x", c);
            text += digits;
        }
        return text;
    }
    static std::string hex(const std::array<uint8_t, 8>& bytes) {
        return hex(std::string(bytes.begin(), bytes.end()));
    }
    // Compares floats exactly: 1.0 is written as 1065353216, and 0.0 and -0.0 give different
    // lines.
    static std::string bits(float value) { return std::to_string(std::bit_cast<uint32_t>(value)); }
    // Four values on one line, parted by spaces. The name is in hex and so cannot hold a space
    // itself; an empty name leaves two spaces in a row.
    static std::string flag(const ConFlagRef& f) {
        return std::to_string(f.opaqueValue) + " " + hex(f.flagName) + " " + std::to_string(f.value ? 1 : 0) +
               " " + std::to_string(f.expiration);
    }

private:
    std::string& out_;
};

std::string n(int32_t value) {
    return std::to_string(value);
}
std::string b(bool value) {
    return value ? "1" : "0";
}

void dumpChoice(Dump& d, const std::string& p, const ConChoice& c) {
    d.line(p, "opaqueValue", n(c.opaqueValue));
    d.line(p, "choiceText", Dump::hex(c.choiceText));
    d.line(p, "bDisplayAsSpeech", b(c.bDisplayAsSpeech));
    d.line(p, "bRequiresSkill", b(c.bRequiresSkill));
    d.line(p, "skillID", n(c.skillID));
    d.line(p, "skillNeeded", Dump::hex(c.skillNeeded));
    d.line(p, "skillLevelNeeded", n(c.skillLevelNeeded));
    d.line(p, "choiceLabel", Dump::hex(c.choiceLabel));
    d.line(p, "audioFile", Dump::hex(c.audioFile));
    // One line for each entry and none for an empty list, so both the number and the order of the
    // entries show in the dump.
    for (const ConFlagRef& f : c.flagRefs)
        d.line(p, "flagRefs", Dump::flag(f));
}

// The lines do not depend on eventType. A value that ended up in a field the event's type does not
// use is therefore visible too.
void dumpEvent(Dump& d, const std::string& p, const ConEvent& e) {
    d.line(p, "opaqueValue", n(e.opaqueValue));
    d.line(p, "eventID", n(e.eventID));
    d.line(p, "eventType", n(e.eventType));
    d.line(p, "label", Dump::hex(e.label));
    d.line(p, "speakerName", Dump::hex(e.speakerName));
    d.line(p, "speakingToName", Dump::hex(e.speakingToName));
    d.line(p, "speech", Dump::hex(e.speech));
    d.line(p, "audioFile", Dump::hex(e.audioFile));
    d.line(p, "bContinued", b(e.bContinued));
    d.line(p, "bBold", b(e.bBold));
    d.line(p, "speechFont", n(e.speechFont));
    d.line(p, "choiceOpaqueValue", n(e.choiceOpaqueValue));
    d.line(p, "bClearScreen", b(e.bClearScreen));
    for (const ConChoice& c : e.choices) {
        d.header(p, "choice");
        // The header stands at the event's own depth and the choice's fields one space deeper,
        // which shows where the choice ends and the event's fields go on.
        dumpChoice(d, p + " ", c);
    }
    for (const ConFlagRef& f : e.flagRefs)
        d.line(p, "flagRefs", Dump::flag(f));
    d.line(p, "setLabel", Dump::hex(e.setLabel));
    d.line(p, "objectOpaqueValue", n(e.objectOpaqueValue));
    d.line(p, "objectName", Dump::hex(e.objectName));
    d.line(p, "failLabel", Dump::hex(e.failLabel));
    d.line(p, "transferCount", n(e.transferCount));
    d.line(p, "fromName", Dump::hex(e.fromName));
    d.line(p, "toName", Dump::hex(e.toName));
    d.line(p, "cameraType", n(e.cameraType));
    d.line(p, "cameraPosition", n(e.cameraPosition));
    d.line(p, "cameraTransition", n(e.cameraTransition));
    d.line(p, "rotation", n(e.rotation.pitch) + " " + n(e.rotation.yaw) + " " + n(e.rotation.roll));
    d.line(p, "heightModifier", Dump::bits(e.heightModifier));
    d.line(p, "centerModifier", Dump::bits(e.centerModifier));
    d.line(p, "distanceMultiplier", Dump::bits(e.distanceMultiplier));
    d.line(p, "cameraOffset",
           Dump::bits(e.cameraOffset.x) + " " + Dump::bits(e.cameraOffset.y) + " " +
               Dump::bits(e.cameraOffset.z));
    d.line(p, "eventOwnerName", Dump::hex(e.eventOwnerName));
    d.line(p, "sequence", Dump::hex(e.sequence));
    d.line(p, "animFlags", n(e.animFlags));
    d.line(p, "animOpaqueA", n(e.animOpaqueA));
    d.line(p, "animOpaqueB", n(e.animOpaqueB));
    d.line(p, "jumpLabel", Dump::hex(e.jumpLabel));
    d.line(p, "conID", n(e.conID));
    // An empty label still writes a line, so its place in the list is kept.
    for (const std::string& label : e.labels)
        d.line(p, "labels", Dump::hex(label));
    d.line(p, "bCycleEvents", b(e.bCycleEvents));
    d.line(p, "bCycleOnce", b(e.bCycleOnce));
    d.line(p, "bCycleRandom", b(e.bCycleRandom));
    d.line(p, "triggerTag", Dump::hex(e.triggerTag));
    d.line(p, "goalName", Dump::hex(e.goalName));
    d.line(p, "bGoalCompleted", b(e.bGoalCompleted));
    d.line(p, "goalText", Dump::hex(e.goalText));
    d.line(p, "bPrimaryGoal", b(e.bPrimaryGoal));
    d.line(p, "noteText", Dump::hex(e.noteText));
    d.line(p, "pointsToAdd", n(e.pointsToAdd));
    d.line(p, "awardMessage", Dump::hex(e.awardMessage));
    d.line(p, "creditsToAdd", n(e.creditsToAdd));
    d.line(p, "personaType", n(e.personaType));
    d.line(p, "condition", n(e.condition));
    d.line(p, "value", n(e.value));
    d.line(p, "commentText", Dump::hex(e.commentText));
}

// Flags are written singly, including pairs such as bCanBeInterrupted and bCannotBeInterrupted.
// Neither is derived from the other, so a model where both are set shows it.
void dumpConversation(Dump& d, const std::string& p, const ConConversation& c) {
    d.line(p, "opaqueValue", n(c.opaqueValue));
    d.line(p, "conversationID", n(c.conversationID));
    d.line(p, "conName", Dump::hex(c.conName));
    d.line(p, "description", Dump::hex(c.description));
    d.line(p, "opaqueBytesA", Dump::hex(c.opaqueBytesA));
    d.line(p, "opaqueTextA", Dump::hex(c.opaqueTextA));
    d.line(p, "opaqueBytesB", Dump::hex(c.opaqueBytesB));
    d.line(p, "opaqueTextB", Dump::hex(c.opaqueTextB));
    d.line(p, "conOwnerName", Dump::hex(c.conOwnerName));
    d.line(p, "bDataLinkCon", b(c.bDataLinkCon));
    d.line(p, "opaqueTextC", Dump::hex(c.opaqueTextC));
    d.line(p, "bDisplayOnce", b(c.bDisplayOnce));
    d.line(p, "bFirstPerson", b(c.bFirstPerson));
    d.line(p, "bNonInteractive", b(c.bNonInteractive));
    d.line(p, "bRandomCamera", b(c.bRandomCamera));
    d.line(p, "bCanBeInterrupted", b(c.bCanBeInterrupted));
    d.line(p, "bCannotBeInterrupted", b(c.bCannotBeInterrupted));
    d.line(p, "bInvokeBump", b(c.bInvokeBump));
    d.line(p, "bInvokeFrob", b(c.bInvokeFrob));
    d.line(p, "bInvokeSight", b(c.bInvokeSight));
    d.line(p, "bInvokeRadius", b(c.bInvokeRadius));
    d.line(p, "radiusDistance", n(c.radiusDistance));
    for (const ConFlagRef& f : c.flagRefList)
        d.line(p, "flagRefList", Dump::flag(f));
    // The events come last, in the order they are stored, each one opened by its own header.
    for (const ConEvent& e : c.events) {
        d.header(p, "event");
        dumpEvent(d, p + " ", e);
    }
}

} // namespace

// Fields of the file have no indent, those of a conversation one space, those of an event two and
// those of a choice three. Two dumps are comparable only while the order of the lines is fixed, so
// a new field needs one place for all models.
std::string dumpConFile(const ConFile& file) {
    std::string out;
    Dump d(out);
    const std::string p;
    d.line(p, "version", n(file.version));
    d.line(p, "opaqueBytesA", Dump::hex(file.opaqueBytesA));
    d.line(p, "opaqueTextA", Dump::hex(file.opaqueTextA));
    d.line(p, "opaqueBytesB", Dump::hex(file.opaqueBytesB));
    d.line(p, "opaqueTextB", Dump::hex(file.opaqueTextB));
    d.line(p, "audioPackageName", Dump::hex(file.audioPackageName));
    d.line(p, "notes", Dump::hex(file.notes));
    for (int32_t mission : file.missions)
        d.line(p, "missions", n(mission));
    // The id and the hex name share one line, which keeps the pair together when two dumps differ.
    for (const ConNameEntry& entry : file.names)
        d.line(p, "names", n(entry.id) + " " + Dump::hex(entry.name));
    d.line(p, "opaqueValue", n(file.opaqueValue));
    for (const ConConversation& c : file.conversations) {
        d.header(p, "conversation");
        dumpConversation(d, p + " ", c);
    }
    return out;
}

} // namespace hv::compiler::test
