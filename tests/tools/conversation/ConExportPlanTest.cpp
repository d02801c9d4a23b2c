// How the export splits a package's conversations over its import lines, and when it works the split out again.
#include "ConExportFixture.h"

#include "conversation/ConExport.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/startup/RuntimeReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::compiler::test {
namespace {

// Exports small hand-made sets of conversations and checks which ones land in which import line's
// file. A test makes conversation objects and names the files with importLines, then exports a
// file and reads the ids back, while warnings gather in messages. Objects and lines must be there
// before the first export, because that export settles the split. Later exports reuse it until a
// conversation in it is deleted or the object system is reset.
class ConExportPlans : public ConExportFixture {
protected:
    // A conversation whose id is its number, alone in its group when its audio name differs from the others'.
    UObject* numbered(int32_t number, const std::string& audioName) {
        UObject* made = conversation("Conversation" + std::to_string(number), "Talk" + std::to_string(number),
                                     "Guard", audioName);
        setIntProperty(made, "conversationID", number);
        return made;
    }

    std::vector<int32_t> ids(const std::string& file) {
        std::vector<int32_t> found;
        for (const ConConversation& conversation : readBack(file).conversations)
            found.push_back(conversation.conversationID);
        return found;
    }
};

TEST_F(ConExportPlans, GroupsAreSplitOverTheImportLines) {
    struct Case {
        int lines;
        int groups;
        std::vector<std::vector<int32_t>> files;
    };
    // files[i] holds the ids expected in line i's file. Groups go to the lines in order and the
    // last line takes the rest: with 2 lines and 4 groups the first file gets 1 and the second
    // gets 2, 3 and 4. A line left without a group still gets a file, with no conversations in it.
    const Case cases[] = {
        {2, 2, {{1}, {2}}},       {2, 3, {{1}, {2, 3}}},    {2, 4, {{1}, {2, 3, 4}}},
        {3, 2, {{1}, {2}, {}}},   {3, 3, {{1}, {2}, {3}}},  {3, 4, {{1}, {2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.groups) + " groups");
        std::vector<std::string> files;
        // A folder for each case, such as 2x3/f0.con, keeps a file from an earlier case from being
        // taken for this one's.
        const std::string run = std::to_string(c.lines) + "x" + std::to_string(c.groups);
        for (int i = 0; i < c.lines; ++i)
            files.push_back(run + "/f" + std::to_string(i) + ".con");
        for (UObject* object : allObjects())
            if (object && object->outer == package && !object->pendingKill)
                markObjectDeleted(object); // the last case's script class
        // outermost() finds conversation objects at whatever depth they lie in the text package.
        // Any left alive would add groups to this case's split.
        for (UObject* object : allObjects())
            if (object && object->outermost() == textPackage() && !object->pendingKill)
                markObjectDeleted(object);
        importLines(files);
        for (int g = 1; g <= c.groups; ++g)
            numbered(g, "A" + std::to_string(g));
        messages.clear();
        for (int i = 0; i < c.lines; ++i) {
            EXPECT_TRUE(exportFile(files[static_cast<size_t>(i)]));
            EXPECT_EQ(ids(files[static_cast<size_t>(i)]), c.files[static_cast<size_t>(i)]) << "file " << i;
        }
        // Each exported line repeats the warning when the counts differ, whichever is larger: 3
        // lines over 2 groups give three copies.
        const std::string warning = "Warning: cannot split " + std::to_string(c.groups) + " conversation groups over " +
                                    std::to_string(c.lines) + " conversation files";
        EXPECT_EQ(messages, c.lines == c.groups ? std::vector<std::string>{}
                                                : std::vector<std::string>(static_cast<size_t>(c.lines), warning));
        if (c.lines > c.groups) {
            const ConFile empty = readBack(files.back());
            EXPECT_EQ(empty.audioPackageName, "");
            EXPECT_TRUE(empty.missions.empty());
        }
    }
}

TEST_F(ConExportPlans, TheDiveRizoFlagSplitsOnlyWhenTheLinesAskForIt) {
    UObject* normal = numbered(1, "M1");
    UObject* diveRizo = numbered(2, "M1");
    // Audio name and mission are equal in both, so the flag is the one difference that can part
    // them.
    setBoolProperty(diveRizo, "bDataLinkCon", true);
    addMission(normal, 3);
    addMission(diveRizo, 3);
    importLines({"normal.con", "dive.con"});
    ASSERT_TRUE(exportFile("normal.con"));
    ASSERT_TRUE(exportFile("dive.con"));
    EXPECT_EQ(ids("normal.con"), std::vector<int32_t>{1});
    EXPECT_EQ(ids("dive.con"), std::vector<int32_t>{2});
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConExportPlans, OneLineTakesBothRunsWithoutAWarning) {
    numbered(1, "M1");
    setBoolProperty(numbered(2, "M1"), "bDataLinkCon", true);
    importLines({"all.con"});
    ASSERT_TRUE(exportFile("all.con"));
    // Two groups over one line would bring the split warning, so the empty messages below show
    // that the flag made no second group here.
    EXPECT_EQ(ids("all.con"), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ConExportPlans, ConversationsGoByTheNumberTheirNamesEndIn) {
    for (const auto& [name, id] : std::vector<std::pair<std::string, int32_t>>{
             {"Con10", 10}, {"Talk", 100}, {"Con2", 2}, {"Chat", 200}, {"Con1", 1}}) {
        UObject* made = conversation(name, name, "Guard");
        setIntProperty(made, "conversationID", id);
    }
    importLines({"a.con"});
    ASSERT_TRUE(exportFile("a.con"));
    // Talk and Chat end in no number and come first, in the order they were made. The rest compare
    // as numbers, not as text, so Con2 goes before Con10.
    EXPECT_EQ(ids("a.con"), (std::vector<int32_t>{100, 200, 1, 2, 10}));
}

TEST_F(ConExportPlans, MissionsSplitGroupsAndAreWrittenInItemOrder) {
    UObject* first = numbered(1, "M1");
    UObject* second = numbered(2, "M1");
    // The lists {5, 2} and {5} differ, which parts two conversations with the same audio name. 5
    // is added before 2 so that a sorted list would show.
    addMission(first, 5);
    addMission(first, 2);
    addMission(second, 5);
    importLines({"a.con", "b.con"});
    ASSERT_TRUE(exportFile("a.con"));
    ASSERT_TRUE(exportFile("b.con"));
    EXPECT_EQ(readBack("a.con").missions, (std::vector<int32_t>{5, 2}));
    EXPECT_EQ(readBack("b.con").missions, std::vector<int32_t>{5});
}

TEST_F(ConExportPlans, AMissionListLinkedInARingIsWalkedOnce) {
    UObject* talk = numbered(1, "M1");
    addMission(talk, 6);
    UObject* list = findObjectInOuter(textPackage(), Name("ConMissionList"), ridAruClass("ConversationMissionList"));
    UObject* item = getObjectProperty(list, "missions");
    // This item, and further down the mission's conversation entry, point to themselves. A walk
    // that follows Next until null would not end on either, yet the export must succeed and list
    // mission 6 once.
    setObjectProperty(item, "Next", item);
    UObject* mission = getObjectProperty(item, "ConObject");
    UObject* entry = getObjectProperty(mission, "conversations");
    setObjectProperty(entry, "Next", entry);
    importLines({"a.con"});
    ASSERT_TRUE(exportFile("a.con"));
    EXPECT_EQ(readBack("a.con").missions, std::vector<int32_t>{6});
}

TEST_F(ConExportPlans, ThePlanIsKeptUntilAGroupedConversationIsDeleted) {
    UObject* first = numbered(1, "M1");
    importLines({"a.con", "b.con"});
    numbered(2, "M2");
    ASSERT_TRUE(exportFile("a.con"));
    // Made after the plan: the second file still gets what the plan grouped.
    numbered(3, "M2");
    ASSERT_TRUE(exportFile("b.con"));
    EXPECT_EQ(ids("b.con"), std::vector<int32_t>{2});

    // Conversation 1 is in the plan, so deleting it puts the plan out of date. The new plan finds
    // 2 and 3, which share M2 and form one group, and that group goes to the first line.
    markObjectDeleted(first);
    ASSERT_TRUE(exportFile("a.con"));
    EXPECT_EQ(ids("a.con"), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(conExportPlanCount(), 1u);
}

TEST_F(ConExportPlans, TheResetEmptiesThePlanCache) {
    numbered(1, "M1");
    importLines({"a.con"});
    ASSERT_TRUE(exportFile("a.con"));
    // Without a plan in the cache here, the zero after the reset would prove nothing.
    ASSERT_EQ(conExportPlanCount(), 1u);
    resetObjectSystem();
    EXPECT_EQ(conExportPlanCount(), 0u);
}

TEST_F(ConExportPlans, LinesThatNameNoImportedFileAreLeftToOtherHandlers) {
    numbered(1, "M1");
    importLines({"a.con"});
    EXPECT_FALSE(exportFile("b.con"));
    const AssetCommandContext context{package, base, [this](const std::string& text) { messages.push_back(text); }};
    // This command and the next name a file that is imported, so their form alone makes them fail:
    // one says EXPORT for IMPORT, the other NAME= for FILE=.
    EXPECT_FALSE(exportConversationCommand(context, "CONVERSATION EXPORT FILE=a.con"));
    EXPECT_FALSE(exportConversationCommand(context, "CONVERSATION IMPORT NAME=a.con"));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(base / "a.con"));
}

TEST_F(ConExportPlans, AMissingTextPackageExportsNothing) {
    setPackageFile(Name("HalvanConText"), {});
    numbered(1, "M1");
    importLines({"a.con"});
    EXPECT_FALSE(exportFile("a.con"));
    EXPECT_FALSE(std::filesystem::exists(base / "a.con"));
}

} // namespace
} // namespace hv::compiler::test
