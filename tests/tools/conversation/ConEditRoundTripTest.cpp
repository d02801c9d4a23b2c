// Random edit sequences, built only from what the file format stores, must write the same bytes after a
// read as before it.
#include "conversation/ConEdits.h"
#include "conversation/ConFileFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace hv::compiler {
namespace {

// Changes a ConFile one random edit at a time. All choices draw on the one generator random_, so a
// seed printed by a failing check replays the same edits in the same build. Adding, dropping or
// reordering a draw shifts everything drawn after it, for every seed.
class RandomEdits {
public:
    explicit RandomEdits(uint32_t seed) : random_(seed) {}

    // The first call on an empty file has to add a conversation, because pick below needs at least
    // one to choose from. None of the edits removes a conversation, so from then on the file stays
    // usable and about one call in eight adds another.
    void editOnce(ConFile& file) {
        if (file.conversations.empty() || pick(8) == 0) {
            file.addConversation(text(), text());
            return;
        }
        ConConversation& c = file.conversations[pick(file.conversations.size())];
        // With 3 events this is 5, giving indices 0 to 4, of which 3 and 4 lie past the last
        // event. For an empty list it is 2, which also keeps pick from being called with 0.
        const size_t count = c.events.size() + 2; // indices past the end too
        switch (pick(5)) {
        // Insertion holds two of the five cases and removal one, so the event lists tend to grow
        // over a run.
        case 0:
        case 1:
            c.insertEvent(pick(count), randomEvent(file.version));
            break;
        case 2:
            c.removeEvent(pick(count));
            break;
        case 3:
            c.moveEvent(pick(count), pick(count));
            break;
        default:
            c.renameLabel(label(), label());
            break;
        }
    }

private:
    // Gives 0 to n - 1. n must be at least 1: for 0 the subtraction wraps and the range becomes
    // the whole of size_t.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    int32_t number() { return std::uniform_int_distribution<int32_t>(-100000, 100000)(random_); }
    bool flip() { return pick(2) == 1; }
    float real() { return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random_); }

    // Printable ASCII, empty now and then.
    std::string text() {
        // The length is drawn once, 0 to 8, and each character is a space plus 0 to 94, which ends
        // at '~'.
        std::string t;
        for (size_t n = pick(9); n > 0; --n)
            t.push_back(static_cast<char>(' ' + pick(95)));
        return t;
    }
    // Few labels, in several letter cases, so that renames and lookups meet.
    std::string label() {
        // The empty entry reaches renameLabel as well, as the old label or the new one.
        static const char* const labels[] = {"", "Start", "START", "start", "End", "Loop", "loop", "Fail"};
        return labels[pick(std::size(labels))];
    }

    std::vector<ConFlagRef> flags() {
        std::vector<ConFlagRef> refs(pick(3));
        for (ConFlagRef& ref : refs)
            ref = {.opaqueValue = number(), .flagName = text(), .value = flip(), .expiration = number()};
        return refs;
    }

    ConChoice choice() {
        ConChoice c;
        c.opaqueValue = number();
        c.choiceText = text();
        c.bDisplayAsSpeech = flip();
        c.bRequiresSkill = flip();
        // Skill details are filled only along with their flag. Without it the three fields keep
        // the defaults of ConChoice, so the model holds nothing that depends on a skill that is
        // not required.
        if (c.bRequiresSkill) {
            c.skillID = static_cast<int32_t>(pick(50));
            c.skillNeeded = text();
            c.skillLevelNeeded = number();
        }
        c.choiceLabel = label();
        c.audioFile = text();
        c.flagRefs = flags();
        return c;
    }

    // An event with the fields of its own type filled, as far as the file's version stores them.
    ConEvent randomEvent(int32_t version) {
        // Fields that the switch leaves alone keep what makeConEvent gave them, such as a conID of
        // -1 or a transferCount of 1.
        ConEvent e = makeConEvent(static_cast<int32_t>(pick(conEventTypeCount)));
        e.opaqueValue = number();
        // This id survives the insertion only in an empty conversation or when it is above the ids
        // already there; otherwise insertEvent replaces it.
        e.eventID = number();
        e.label = label();
        // There is one case per type and no default. A type added to the format would come out
        // with only its opaque value, id and label drawn, and its own fields would go untested
        // until it gets a case here.
        switch (static_cast<ConEventType>(e.eventType)) {
        case ConEventType::Speech:
            e.speakerName = text();
            e.speakingToName = text();
            e.speech = text();
            e.audioFile = text();
            e.bContinued = flip();
            e.bBold = flip();
            e.speechFont = static_cast<int32_t>(pick(2));
            break;
        case ConEventType::Choice:
            e.choiceOpaqueValue = number();
            e.bClearScreen = flip();
            for (size_t n = pick(4); n > 0; --n)
                e.choices.push_back(choice());
            break;
        case ConEventType::SetFlag:
            e.flagRefs = flags();
            break;
        case ConEventType::CheckFlag:
            e.flagRefs = flags();
            e.setLabel = label();
            break;
        case ConEventType::CheckObject:
            e.objectOpaqueValue = number();
            e.objectName = text();
            e.failLabel = label();
            break;
        case ConEventType::TransferObject:
            e.objectOpaqueValue = number();
            e.objectName = text();
            e.failLabel = label();
            e.fromName = text();
            e.toName = flip() ? e.toName : text(); // the player as made, or another
            // A version 26 model keeps the count of 1 from makeConEvent, since a drawn number
            // would have no place in its file.
            if (version >= 27)
                e.transferCount = number();
            break;
        case ConEventType::MoveCamera:
            e.cameraType = static_cast<int32_t>(pick(4));
            e.cameraPosition = static_cast<int32_t>(pick(15));
            e.cameraTransition = static_cast<int32_t>(pick(2));
            // Types 0 and 3 get neither group of values. Setting the rotation or the offset for a
            // type that does not use it would put data in the model that the format does not store
            // for it.
            if (e.cameraType == 1) {
                e.rotation = {number(), number(), number()};
                e.heightModifier = real();
                e.centerModifier = real();
                e.distanceMultiplier = real();
            } else if (e.cameraType == 2) {
                e.cameraOffset = {real(), real(), real()};
            }
            break;
        case ConEventType::Animation:
            e.eventOwnerName = text();
            e.sequence = text();
            e.animFlags = number();
            e.animOpaqueA = number();
            e.animOpaqueB = number();
            break;
        case ConEventType::Trade:
            e.eventOwnerName = text();
            break;
        case ConEventType::Jump:
            e.jumpLabel = label();
            // The cast comes before the subtraction, so the result is signed and runs from -1, the
            // value of a new event, to 4.
            e.conID = static_cast<int32_t>(pick(6)) - 1;
            break;
        case ConEventType::RandomLabel:
            for (size_t n = pick(4); n > 0; --n)
                e.labels.push_back(label());
            e.bCycleEvents = flip();
            e.bCycleOnce = flip();
            e.bCycleRandom = flip();
            break;
        case ConEventType::Trigger:
            e.triggerTag = text();
            break;
        case ConEventType::AddGoal:
            e.goalName = text();
            e.bGoalCompleted = flip();
            // Text and primary flag go only with a goal that is still open; a completed one
            // carries just its name.
            if (!e.bGoalCompleted) {
                e.goalText = text();
                e.bPrimaryGoal = flip();
            }
            break;
        case ConEventType::AddNote:
            e.noteText = text();
            break;
        case ConEventType::AddSkillPoints:
            e.pointsToAdd = number();
            if (version >= 27)
                e.awardMessage = text();
            break;
        case ConEventType::AddCredits:
            e.creditsToAdd = number();
            break;
        case ConEventType::CheckPersona:
            e.personaType = static_cast<int32_t>(pick(3));
            e.condition = static_cast<int32_t>(pick(5));
            e.value = number();
            e.jumpLabel = label();
            break;
        case ConEventType::Comment:
            e.commentText = text();
            break;
        case ConEventType::End:
            break;
        }
        return e;
    }

    std::mt19937 random_;
};

TEST(ConEditRoundTrip, EditedModelsWriteTheSameBytesAfterARead) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomEdits edits(seed);
        ConFile file;
        // Cycles through versions 26 to 29: seed 1 gives 27, seed 3 gives 29, seed 4 gives 26.
        // Forty seeds make ten runs for each, so both sides of the version 27 checks in
        // randomEvent are covered.
        file.version = 26 + static_cast<int32_t>(seed % 4);
        for (int step = 0; step < 60; ++step)
            edits.editOnce(file);
        // Makes sure that the comparison below is not one of two empty models.
        ASSERT_FALSE(file.conversations.empty());

        const std::string bytes = writeConFileModel(file);
        ConFile read;
        std::string error;
        // Stops at the first unreadable file, as the partly filled model would only add misleading
        // failures.
        ASSERT_TRUE(readConFileModel(bytes, read, &error)) << seed << ": " << error;
        // Comparing a second write with the first needs no field-by-field equality for the model:
        // a stored value that the reader drops or alters shows up as different bytes.
        EXPECT_EQ(writeConFileModel(read), bytes) << seed;
        EXPECT_EQ(read.conversations.size(), file.conversations.size()) << seed;
    }
}

} // namespace
} // namespace hv::compiler
