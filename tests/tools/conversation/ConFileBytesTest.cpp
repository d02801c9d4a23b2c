// The file format against bytes laid out by hand.
#include "conversation/ConFileFormat.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>

namespace hv::compiler {
namespace {

// Little-endian file bytes, built field by field.
struct Bytes {
    // Each method appends here and returns the object, so a file reads as one chain in field
    // order. Nothing checks counts or lengths against what follows, which lets tests lay out
    // broken files as well.
    std::string out;
    // The lowest byte comes first: 28 becomes 1C 00 00 00. The cast to unsigned makes a negative
    // value its two's complement, so -1 becomes four FF bytes.
    Bytes& i32(int32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF));
        return *this;
    }
    Bytes& raw(std::string_view bytes) {
        out += bytes;
        return *this;
    }
    // The length counts bytes, zeros inside the text included, and no closing zero follows. "Gate"
    // is a 4 and four bytes, and an empty string is four zero bytes.
    Bytes& str(std::string_view text) { return i32(static_cast<int32_t>(text.size())).raw(text); }
    Bytes& zeros(size_t n) { return raw(std::string(n, '\0')); }
    // Signature, version and an empty header up to the name block.
    Bytes& header(int32_t version) {
        // The signature takes 26 bytes with its closing 0x1A, and the fields after it 40, so the
        // name block starts at byte 66.
        return raw("Halvane Conversation File\x1A")
            .i32(version)
            .zeros(8)
            .str("")
            .zeros(8)
            .str("")
            .str("")
            .str("")
            .i32(0);
    }
    // An empty name block, the file's opaque value and the conversation count.
    Bytes& noNames(int32_t conversations) { return i32(4).i32(0).i32(0).i32(conversations); }
    // A version 28 conversation up to its event count, no owner, no flags; of its ten bools only Frob may
    // be on.
    Bytes& conversation(std::string_view name, int32_t events, bool frob = false) {
        // The -1 is the owner reference. A negative id has no name after it, while an id of 0 or
        // more is followed by one.
        i32(0).i32(0).str(name).str("").zeros(8).str("").zeros(8).str("").i32(-1).i32(0).str("");
        // Each bool takes four bytes, and Frob is the eighth of the ten, at index 7.
        for (int i = 0; i < 10; ++i)
            i32(i == 7 && frob ? 1 : 0);
        // The last value is the event count, so the caller must append that many events for a
        // whole file.
        return i32(0).i32(0).i32(events);
    }
    // This is the header alone, 16 bytes: two zeros, the type and an empty label. The body for the
    // type has to be appended after it.
    Bytes& event(int32_t type) { return i32(0).i32(0).i32(type).str(""); }
};

// The list holds ints because a braced list of char would reject a value such as 0xAC where char
// is signed.
std::string bytesOf(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST(ConFileBytes, NewModelIs82Bytes) {
    const std::string expected = Bytes().header(28).noNames(0).out;
    // 66 bytes of header and 16 from noNames: the block length, the name count, the opaque value
    // and the conversation count.
    ASSERT_EQ(expected.size(), 82u);
    EXPECT_EQ(writeConFileModel(ConFile()), expected);
    ConFile read;
    // Reading must replace what the model held before, so this text has to be gone afterwards.
    read.notes = "stale";
    EXPECT_TRUE(readConFileModel(expected, read));
    EXPECT_EQ(read.version, 28);
    EXPECT_TRUE(read.notes.empty() && read.names.empty() && read.conversations.empty());
}

TEST(ConFileBytes, CommentsAreCountedUnitsWithTheClosingZero) {
    // The length is in bytes and includes the closing zero unit: "abc" is four units and so 8, an
    // empty text is 2. The euro sign's three bytes become the single unit 0x20AC, stored as AC 20,
    // which gives 4 with the zero.
    for (const auto& [text, stored] :
         {std::pair<std::string, std::string>{"abc", bytesOf({8, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0})},
          {"", bytesOf({2, 0, 0, 0, 0, 0})},
          {"\xE2\x82\xAC", bytesOf({4, 0, 0, 0, 0xAC, 0x20, 0, 0})}}) {
        ConFile file;
        file.conversations.resize(1);
        ConEvent& comment = file.conversations[0].events.emplace_back();
        comment.eventType = static_cast<int32_t>(ConEventType::Comment);
        comment.commentText = text;
        const std::string bytes = writeConFileModel(file);
        // The comment is the last thing in the file, so comparing the end covers the event header,
        // the length and the units at once.
        EXPECT_TRUE(bytes.ends_with(Bytes().event(17).raw(stored).out)) << text;
        ConFile read;
        ASSERT_TRUE(readConFileModel(bytes, read));
        EXPECT_EQ(read.conversations[0].events[0].commentText, text);
    }
}

TEST(ConFileBytes, ReaderCases) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error; // null: read whole
        // These two counts are what the model holds afterwards, also after an error: the reader
        // keeps what it had read up to that point.
        size_t conversations;
        size_t names;
    };
    const std::string valid = Bytes().header(28).noNames(0).out;
    std::string otherEnd = valid;
    // Index 25 is the 26th byte. It must be present, as the short signature case shows, but its
    // value is not compared.
    otherEnd[25] = 'X';
    std::string badSignature = valid;
    badSignature[0] = 'h';
    // A file that stops after the signature counts as version 0. A block length covers the name
    // count and the entries: the case with Paul says 4 + 4 + 8 = 16 and still claims 3 names.
    // Length 0 means that not even the count is there, so the next values are the opaque value and
    // the conversation count. Negative name and conversation counts read as none, whereas a
    // negative block or comment length is an error.
    const Case cases[] = {
        {"signature only", Bytes().raw("Halvane Conversation File\x1A").out,
         "obsolete conversation file version 0", 0, 0},
        {"short signature", valid.substr(0, 25), "not a Halvane conversation file", 0, 0},
        {"signature in lower case", badSignature, "not a Halvane conversation file", 0, 0},
        {"26th byte not 0x1A", otherEnd, nullptr, 0, 0},
        {"version 25", Bytes().header(25).noNames(0).out, "obsolete conversation file version 25", 0, 0},
        {"version -1", Bytes().header(-1).noNames(0).out, "obsolete conversation file version -1", 0, 0},
        {"type 19 after an End",
         Bytes().header(28).noNames(2).conversation("Talk", 3).event(18).event(19).event(18).out,
         "unknown event type 19 in Talk", 1, 0},
        {"type -1", Bytes().header(28).noNames(1).conversation("Gate", 1).event(-1).out,
         "unknown event type -1 in Gate", 1, 0},
        {"count past the block's entries",
         Bytes().header(28).i32(4 + 4 + 8).i32(3).i32(0).str("Paul").i32(0).i32(1).conversation("", 0).out,
         "truncated conversation file", 1, 2},
        {"longer block", Bytes().header(28).i32(12).i32(0).zeros(8).i32(0).i32(0).out, nullptr, 0, 0},
        {"block length 0", Bytes().header(28).i32(0).i32(0).i32(1).conversation("", 0).out, nullptr, 1, 0},
        {"block length -4", Bytes().header(28).i32(-4).i32(0).i32(0).out, "truncated conversation file", 0,
         0},
        {"negative counts", Bytes().header(28).i32(4).i32(-2).i32(0).i32(-1).out, nullptr, 0, 0},
        {"comment of -2 bytes",
         Bytes().header(28).noNames(1).conversation("", 1).event(17).i32(-2).zeros(8).out,
         "truncated conversation file", 1, 0},
        {"one byte short", Bytes().header(28).noNames(0).out.substr(0, 81), "truncated conversation file", 0,
         0},
    };
    for (const Case& c : cases) {
        ConFile file;
        std::string error;
        EXPECT_EQ(readConFileModel(c.bytes, file, &error), c.error == nullptr) << c.what;
        // A successful read must leave the error text empty.
        EXPECT_EQ(error, c.error ? c.error : "") << c.what;
        EXPECT_EQ(file.conversations.size(), c.conversations) << c.what;
        EXPECT_EQ(file.names.size(), c.names) << c.what;
    }
}

TEST(ConFileBytes, ReadFieldsFollowTheEncodings) {
    // A bool is bit 0 of its first byte; a string is cut at a NUL with all its bytes consumed; a name
    // reference's id is not looked up; the skill marker gives both the flag and the id.
    const std::string bytes = Bytes()
                                  .header(28)
                                  .noNames(1)
                                  .conversation("", 2)
                                  .event(0)
                                  .i32(41)
                                  .str(std::string_view("Gu\0rd", 5))
                                  .i32(-7)
                                  .str(std::string_view("Hi\0there", 8))
                                  .str("")
                                  .i32(0x0302)
                                  .i32(static_cast<int32_t>(0xFFFFFF03))
                                  .i32(1)
                                  .event(1)
                                  .i32(0)
                                  .i32(0)
                                  .i32(2)
                                  .i32(0)
                                  .str("a")
                                  .i32(1)
                                  .i32(-5)
                                  .str("l")
                                  .str("")
                                  .i32(0)
                                  .i32(0)
                                  .str("b")
                                  .i32(1)
                                  .i32(0)
                                  .str("SkillTech")
                                  .i32(3)
                                  .str("")
                                  .str("")
                                  .i32(0)
                                  .out;
    ConFile file;
    std::string error;
    ASSERT_TRUE(readConFileModel(bytes, file, &error)) << error;
    const ConEvent& speech = file.conversations.at(0).events.at(0);
    // The reference's id 41 is in no name table here. The name comes from the text beside the id,
    // cut at the zero.
    EXPECT_EQ(speech.speakerName, "Gu");
    // The id -7 is negative, so no name follows it and the next string in the file is already the
    // speech.
    EXPECT_EQ(speech.speakingToName, "");
    EXPECT_EQ(speech.speech, "Hi");
    // 0x0302 is stored as 02 03 00 00. The first byte has bit 0 clear, so the value reads as false
    // although it isn't zero. 0xFFFFFF03 starts with 03 and reads as true.
    EXPECT_FALSE(speech.bContinued);
    EXPECT_TRUE(speech.bBold);
    const std::vector<ConChoice>& choices = file.conversations.at(0).events.at(1).choices;
    ASSERT_EQ(choices.size(), 2u);
    // The marker -5 is negative: no skill is needed, the number is kept as the id, and the label
    // comes next. The second choice's marker 0 means that a skill is needed, so its name and level
    // stand between the marker and the label.
    EXPECT_FALSE(choices[0].bRequiresSkill);
    EXPECT_EQ(choices[0].skillID, -5);
    EXPECT_EQ(choices[0].choiceLabel, "l");
    EXPECT_TRUE(choices[1].bRequiresSkill);
    EXPECT_EQ(choices[1].skillID, 0);
    EXPECT_EQ(choices[1].skillNeeded, "SkillTech");
    EXPECT_EQ(choices[1].skillLevelNeeded, 3);
}

TEST(ConFileBytes, WrittenFieldsFollowTheEncodings) {
    ConFile file;
    ConConversation& c = file.conversations.emplace_back();
    ConEvent& speech = c.events.emplace_back();
    // The writer stores all eight bytes with the length 8. The text is cut at the zero when it is
    // read, not when it is written.
    speech.speech = std::string("Hi\0there", 8);
    speech.bBold = true;
    ConEvent& choice = c.events.emplace_back();
    choice.eventType = static_cast<int32_t>(ConEventType::Choice);
    // The flag decides the marker's sign, whatever the id says. A needed skill with id -5 is
    // written as 0, since a negative marker would read back as no skill.
    choice.choices.push_back({.choiceText = "a", .bRequiresSkill = true, .skillID = -5});
    // Without the flag the id 4 is dropped and -1 is written, followed directly by the label.
    choice.choices.push_back({.choiceText = "b", .skillID = 4});
    const std::string written = writeConFileModel(file);
    const std::string events = Bytes()
                                   .event(0)
                                   .i32(-1)
                                   .i32(-1)
                                   .str(std::string_view("Hi\0there", 8))
                                   .str("")
                                   .i32(0)
                                   .i32(1)
                                   .i32(0)
                                   .event(1)
                                   .i32(0)
                                   .i32(0)
                                   .i32(2)
                                   .i32(0)
                                   .str("a")
                                   .i32(1)
                                   .i32(0)
                                   .str("")
                                   .i32(0)
                                   .str("")
                                   .str("")
                                   .i32(0)
                                   .i32(0)
                                   .str("b")
                                   .i32(1)
                                   .i32(-1)
                                   .str("")
                                   .str("")
                                   .i32(0)
                                   .out;
    // The conversation's bInvokeFrob is on by default.
    EXPECT_EQ(written, Bytes().header(28).noNames(1).conversation("", 2, true).out + events);
    ConFile read;
    ASSERT_TRUE(readConFileModel(written, read));
    // What is read back differs from the model written: the speech ends at the zero, and the first
    // choice's skill id is 0 instead of -5.
    EXPECT_EQ(read.conversations[0].events[0].speech, "Hi");
    EXPECT_TRUE(read.conversations[0].events[1].choices[0].bRequiresSkill);
    EXPECT_EQ(read.conversations[0].events[1].choices[0].skillID, 0);
}

TEST(ConFileBytes, NamesAreWrittenThroughAWorkingCopyOfTheTable) {
    struct Case {
        const char* what;
        std::vector<ConNameEntry> table;
        std::string block; // the name block written
        int32_t speakerId; // the id the speaker reference is written with
    };
    // An entry can be used for a reference when its id is 0 or more. A name without such an entry
    // gets a new one at the end, and the old entries stay as they are. The new id is 0 when no id
    // in the table reaches 0. It stays at INT_MAX when the largest id is already there, since one
    // more would overflow, so two names then share an id.
    const Case cases[] = {
        {"new name", {}, Bytes().i32(1).i32(0).str("Guard").out, 0},
        {"first Guard unused",
         {{-3, "Guard"}},
         Bytes().i32(2).i32(-3).str("Guard").i32(0).str("Guard").out,
         0},
        {"a usable entry after an unusable one",
         {{-3, "Guard"}, {5, "Guard"}},
         Bytes().i32(2).i32(-3).str("Guard").i32(5).str("Guard").out,
         5},
        {"known name",
         {{4, "Paul"}, {9, "Guard"}},
         Bytes().i32(2).i32(4).str("Paul").i32(9).str("Guard").out,
         9},
        {"largest id",
         {{INT_MAX, "Paul"}},
         Bytes().i32(2).i32(INT_MAX).str("Paul").i32(INT_MAX).str("Guard").out,
         INT_MAX},
        {"ids below -1", {{-2, "Old"}}, Bytes().i32(2).i32(-2).str("Old").i32(0).str("Guard").out, 0},
        {"id -1",
         {{-1, "Old"}, {-1, "Older"}},
         Bytes().i32(3).i32(-1).str("Old").i32(-1).str("Older").i32(0).str("Guard").out,
         0},
    };
    for (const Case& c : cases) {
        ConFile file;
        file.names = c.table;
        ConEvent& speech = file.conversations.emplace_back().events.emplace_back();
        speech.speakerName = "Guard";
        const std::string written = writeConFileModel(file);
        const std::string expected =
            Bytes().header(28).i32(static_cast<int32_t>(c.block.size())).raw(c.block).out;
        EXPECT_TRUE(written.starts_with(expected)) << c.what;
        // The -1 after the name is the empty reference to the person spoken to. It makes the
        // search match a whole speaker reference and not the same name in the table.
        EXPECT_NE(written.find(Bytes().event(0).i32(c.speakerId).str("Guard").i32(-1).out), std::string::npos)
            << c.what;
        // Writing must not add the new entry to the caller's model.
        EXPECT_EQ(file.names.size(), c.table.size()) << c.what;
    }
}

// A name whose first entry has id -1 gains one usable entry on the first save and none after: the file
// no longer grows with every open-and-save.
TEST(ConFileBytes, ASavedFileSavesAgainByteForByte) {
    Bytes fixture = Bytes().header(28);
    // The id -1 can't be used for a reference, so the first save has to add a second Guard. The
    // block is 17 bytes: the count, the id, the length and five letters.
    const std::string block = Bytes().i32(1).i32(-1).str("Guard").out;
    fixture.i32(static_cast<int32_t>(block.size())).raw(block).i32(0).i32(1);
    // A conversation owned by Guard (id 7 in the reference, which readers ignore), no events.
    fixture.i32(0).i32(1).str("Gate").str("").zeros(8).str("").zeros(8).str("").i32(7).str("Guard").i32(0).str("");
    // Ten bools that are off, two further values and an event count of zero.
    fixture.zeros(10 * 4).i32(0).i32(0).i32(0);
    hv::test::TempDir dir;
    const std::filesystem::path original = dir.write("Gate.con", fixture.out);

    ConFile first;
    std::string error;
    ASSERT_TRUE(loadConFile(original, first, &error)) << error;
    const std::filesystem::path once = dir.path() / "once.con";
    ASSERT_TRUE(saveConFile(once, first, &error)) << error;
    const std::string onceBytes = hv::test::readFile(once);
    // The added entry has id 0 and the old one keeps its -1 and its place. The block grows from 17
    // to 30 bytes.
    const std::string grown = Bytes().i32(2).i32(-1).str("Guard").i32(0).str("Guard").out;
    EXPECT_NE(onceBytes.find(Bytes().i32(static_cast<int32_t>(grown.size())).raw(grown).out), std::string::npos);

    ConFile second;
    ASSERT_TRUE(loadConFile(once, second, &error)) << error;
    const std::filesystem::path twice = dir.path() / "twice.con";
    ASSERT_TRUE(saveConFile(twice, second, &error)) << error;
    // The second load finds Guard with the usable id 0, so nothing is added and the bytes repeat.
    EXPECT_EQ(hv::test::readFile(twice), onceBytes);
}

TEST(ConFileBytes, TextsBecomeUnitsAndBack) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint16_t> units;
        std::string back;
    };
    // A text is turned into units either as UTF-8 or byte by byte, as a whole. The euro sign
    // decodes to 0x20AC, but a four-byte sequence or a cut one beside it makes each byte a unit of
    // its own, the euro's included. E acute alone also stays two units. The overlong E0 81 81
    // decodes to 0x41, so that text comes back as a plain A and not as its first bytes.
    const Case cases[] = {
        {"ASCII", "abc", {'a', 'b', 'c'}, "abc"},
        {"Latin-1", "caf\xE9", {'c', 'a', 'f', 0xE9}, "caf\xE9"},
        {"e acute in UTF-8", "\xC3\xA9", {0xC3, 0xA9}, "\xC3\xA9"},
        {"euro", "\xE2\x82\xAC", {0x20AC}, "\xE2\x82\xAC"},
        {"four bytes",
         "\xF0\x9F\x98\x80\xE2\x82\xAC",
         {0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x82, 0xAC},
         "\xF0\x9F\x98\x80\xE2\x82\xAC"},
        {"overlong A beside euro", "\xE0\x81\x81\xE2\x82\xAC", {0x41, 0x20AC}, "A\xE2\x82\xAC"},
        {"cut sequence", "\xE2\x82\xAC\xE2\x82", {0xE2, 0x82, 0xAC, 0xE2, 0x82}, "\xE2\x82\xAC\xE2\x82"},
        {"empty", "", {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conTextToUnits(c.text), c.units) << c.what;
        EXPECT_EQ(conUnitsToText(c.units), c.back) << c.what;
    }
    // 0x800 doesn't fit in a byte, so the whole text is written as UTF-8 and 0xE9 becomes C3 A9.
    // In the Latin-1 case above, where each unit fits, the same 0xE9 goes back as one byte.
    EXPECT_EQ(conUnitsToText({0x41, 0xE9, 0x800}), "A\xC3\xA9\xE0\xA0\x80");
}

} // namespace
} // namespace hv::compiler
