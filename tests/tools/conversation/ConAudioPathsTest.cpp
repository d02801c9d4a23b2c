/*
 * Checks the audio file paths that are built for the speeches and choices of a conversation. The
 * tests share one small conversation and ask for paths by event index, so the order of its events
 * decides the numbers they expect. They cover the numbering, the choice of folder and indexes past
 * the end.
 */
#include "conversation/ConAudioPaths.h"

#include <gtest/gtest.h>

namespace hv::compiler {
namespace {

ConEvent eventOf(ConEventType type, std::string speaker = {}) {
    ConEvent e;
    e.eventType = static_cast<int32_t>(type);
    e.speakerName = std::move(speaker);
    return e;
}

// Events 0, 1, 3 and 4 are speeches, 2 and 5 are choices. Event 3 differs from the other Guard
// speeches only in case, so it starts a count of its own.
ConConversation gateTalk() {
    ConConversation c;
    c.conName = "GateTalk";
    c.conOwnerName = "Guard";
    c.events = {eventOf(ConEventType::Speech, "Guard"),
                eventOf(ConEventType::Speech, "RKHollis"),
                eventOf(ConEventType::Choice),
                eventOf(ConEventType::Speech, "guard"),
                eventOf(ConEventType::Speech, "Guard"),
                eventOf(ConEventType::Choice, "Guard"),
                eventOf(ConEventType::End)};
    return c;
}

TEST(ConAudioPaths, SpeechesAreNumberedPerSpeakerByExactName) {
    const ConConversation c = gateTalk();
    EXPECT_EQ(conSpeechAudioPath(c, 0), "Guard\\GateTalk\\Guard01.mp3");
    EXPECT_EQ(conSpeechAudioPath(c, 1), "Guard\\GateTalk\\RKHollis01.mp3");
    EXPECT_EQ(conSpeechAudioPath(c, 3), "Guard\\GateTalk\\guard01.mp3");
    EXPECT_EQ(conSpeechAudioPath(c, 4), "Guard\\GateTalk\\Guard02.mp3");
    // A Choice with the same speaker text does not count.
    EXPECT_EQ(conSpeechAudioPath(c, 5), "Guard\\GateTalk\\Guard02.mp3");
    // There are 7 events, so 7 is the first index past the end. The cast of -1 gives the largest
    // size_t, which must not wrap back into range.
    EXPECT_EQ(conSpeechAudioPath(c, 7), "");
    EXPECT_EQ(conSpeechAudioPath(c, static_cast<size_t>(-1)), "");
}

TEST(ConAudioPaths, DiveRizoSpeechAndChoicesUseTheirFolders) {
    ConConversation c = gateTalk();
    c.bDataLinkCon = true;
    EXPECT_EQ(conSpeechAudioPath(c, 4), "DiveRizo\\GateTalk\\Guard02.mp3");
    // Choices stay under the owner.
    EXPECT_EQ(conChoiceAudioPath(c, 2, 1), "Guard\\GateTalk\\Choice01b.mp3");
    EXPECT_EQ(conChoiceAudioPath(c, 5, 0), "Guard\\GateTalk\\Choice02a.mp3");
    // The letter is counted on from 'a' without a limit: 26 is one past 'z', which is '{' in
    // ASCII.
    EXPECT_EQ(conChoiceAudioPath(c, 2, 26), "Guard\\GateTalk\\Choice01{.mp3");
    // Past the end every Choice event counts.
    EXPECT_EQ(conChoiceAudioPath(c, 99, 0), "Guard\\GateTalk\\Choice02a.mp3");
    EXPECT_EQ(conChoiceAudioPath(c, static_cast<size_t>(-1), 0), "Guard\\GateTalk\\Choice02a.mp3");

    c.bDataLinkCon = false;
    c.conOwnerName.clear();
    EXPECT_EQ(conSpeechAudioPath(c, 0), "\\GateTalk\\Guard01.mp3");
}

TEST(ConAudioPaths, TheHundredthSpeechIsWrittenInFull) {
    ConConversation c;
    c.conName = "Long";
    c.conOwnerName = "Paul";
    c.events.assign(100, eventOf(ConEventType::Speech, "Paul"));
    // Numbers are padded to two digits and not cut to them: index 8 gives 09 and index 99 gives
    // 100.
    EXPECT_EQ(conSpeechAudioPath(c, 8), "Paul\\Long\\Paul09.mp3");
    EXPECT_EQ(conSpeechAudioPath(c, 99), "Paul\\Long\\Paul100.mp3");
    EXPECT_EQ(conPlayerName, "RKHollis");
}

} // namespace
} // namespace hv::compiler
