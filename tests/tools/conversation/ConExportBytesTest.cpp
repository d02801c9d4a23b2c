// The exported file byte for byte, against bytes laid out by hand from the format.
#include "ConExportFixture.h"

#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace hv::compiler::test {
namespace {

// Little-endian 32-bit values and length-prefixed strings, as the format stores them.
struct Bytes {
    std::string out;
    Bytes& i32(int32_t value) {
        // Shifting the unsigned form gives the two's complement bytes for negative values too: -1
        // becomes FF FF FF FF, and 300 becomes 2C 01 00 00.
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((bits >> shift) & 0xFF));
        return *this;
    }
    // The length counts bytes and no terminator follows, so an empty text is just four zero bytes.
    Bytes& str(std::string_view text) {
        i32(static_cast<int32_t>(text.size()));
        out += text;
        return *this;
    }
    // Counts bytes, not values: zeros(8) covers two 32-bit fields.
    Bytes& zeros(size_t count) {
        out.append(count, '\0');
        return *this;
    }
    // The position points into the file's name table, and the text is repeated after it.
    Bytes& nameRef(int32_t position, std::string_view text) { return i32(position).str(text); }
    Bytes& event(int32_t type, std::string_view label) { return i32(0).i32(0).i32(type).str(label); }
};

class ConExportBytes : public ConExportFixture {};

TEST_F(ConExportBytes, OneConversationWithEveryKindOfReference) {
    // The export below asks for this file in other letter cases, and the result is read back under
    // the spelling given here.
    importLines({"Talks\\Gate.con"});
    UObject* talk = conversation("Conversation3", "GateTalk", "Guard");
    setIntProperty(talk, "conversationID", 7);
    setTextProperty(talk, "Description", "At the gate");
    setBoolProperty(talk, "bDisplayOnce", true);
    setBoolProperty(talk, "bInvokeFrob", true);
    setBoolProperty(talk, "bCannotBeInterrupted", true);
    setIntProperty(talk, "radiusDistance", 300);
    UObject* met = make("ConFlagRef");
    setNameProperty(met, "FlagName", "MetGuard");
    setBoolProperty(met, "Value", true);
    setIntProperty(met, "expiration", 5);
    setObjectProperty(talk, "flagRefList", met);
    addMission(talk, 4);

    // The first sound gets id 0 and the one for "Yes" gets 1, the id that the player line further
    // down repeats.
    UObject* halt = speech(talk, "Guard", "Halt.", sound("M1", "halt-bytes"));
    setTextProperty(halt, "speakingToName", "RKHollis");
    setTextProperty(halt, "Label", "Start");
    setBoolProperty(halt, "bBold", true);
    setByteProperty(halt, "speechFont", 2);
    UObject* ask = append(talk, "ConEventChoice", 1);
    setBoolProperty(ask, "bClearScreen", true);
    UObject* yes = choice(ask, "Yes", "ChoiceSpeechLabel_0", sound("M1", "yes-bytes"));
    setBoolProperty(yes, "bDisplayAsSpeech", true);
    UObject* no = choice(ask, "No", "Leave", -1);
    setIntProperty(no, "skillLevelNeeded", 2);
    // The player line and jump the import put in for the choice shown as speech.
    UObject* said = speech(talk, "RKHollis", "Yes", 1);
    // The same label as in the "Yes" choice ties this line to it. The export must then write the
    // jump's target, Open, as the label of the choice.
    setTextProperty(said, "Label", "ChoiceSpeechLabel_0");
    UObject* jump = append(talk, "ConEventJump", 9);
    setTextProperty(jump, "jumpLabel", "Open");
    setIntProperty(jump, "conID", -1);
    UObject* bark = append(talk, "ConEventAnimation", 7);
    setTextProperty(bark, "eventOwnerName", "Dog");
    setNameProperty(bark, "Sequence", "Bark");
    setBoolProperty(bark, "bLoopAnim", true);
    setTextProperty(append(talk, "ConEventEnd", 18), "Label", "Done");

    ASSERT_TRUE(exportFile("talks\\GATE.con"));
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

    Bytes names;
    // Names stand in order of first use, with Guard listed once although it is both owner and
    // speaker.
    names.i32(3).nameRef(0, "Guard").nameRef(1, "RKHollis").nameRef(2, "Dog");
    Bytes expected;
    expected.out = "Halvane Conversation File\x1A";
    expected.i32(28).zeros(8).str("").zeros(8).str("").str("M1").str("").i32(1).i32(4);
    // The table is built apart because its size in bytes goes in front of it: 4 for the count,
    // then 13, 16 and 11 for the three names, 44 in all.
    expected.i32(static_cast<int32_t>(names.out.size()));
    expected.out += names.out;
    expected.i32(0).i32(1);
    // The conversation: ten flags from bDisplayOnce to bInvokeRadius, then the radius and one flag reference.
    expected.i32(0).i32(7).str("GateTalk").str("At the gate").zeros(8).str("").zeros(8).str("");
    expected.nameRef(0, "Guard").i32(0).str("");
    // The radius of 300 is written although the flag just before it is 0.
    expected.i32(1).i32(0).i32(0).i32(0).i32(0).i32(1).i32(0).i32(1).i32(0).i32(0).i32(300);
    expected.i32(1).i32(0).str("MetGuard").i32(1).i32(5);
    expected.i32(4); // the player line and its jump are folded back into the choice
    expected.event(0, "Start").nameRef(0, "Guard").nameRef(1, "RKHollis").str("Halt.");
    expected.str("Guard\\GateTalk\\Guard01.mp3").i32(0).i32(1).i32(2);
    expected.event(1, "").i32(0).i32(1).i32(2);
    // The -1 means that no skill is needed, and the label follows at once. The "No" choice has a
    // required level of 2, so 0, an empty text and the level come before its label.
    expected.i32(0).str("Yes").i32(1).i32(-1).str("Open").str("Guard\\GateTalk\\Choice01a.mp3").i32(0);
    expected.i32(0).str("No").i32(0).i32(0).str("").i32(2).str("Leave").str("Guard\\GateTalk\\Choice01b.mp3").i32(0);
    expected.event(7, "").nameRef(2, "Dog").str("Bark").i32(2).i32(0).i32(0);
    expected.event(18, "Done");

    EXPECT_EQ(written("Talks/Gate.con"), expected.out);
    const std::filesystem::path audio = base / "Audio" / "M1" / "Guard" / "GateTalk";
    EXPECT_EQ(hv::test::readFile(audio / "Guard01.mp3"), "halt-bytes");
    EXPECT_EQ(hv::test::readFile(audio / "Choice01a.mp3"), "yes-bytes");
    // A choice with sound id -1 still has an audio path in the file, but no sound is written for
    // it.
    EXPECT_FALSE(std::filesystem::exists(audio / "Choice01b.mp3"));
}

} // namespace
} // namespace hv::compiler::test
