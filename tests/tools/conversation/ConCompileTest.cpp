// Compiling a conversation file into a package's generated packages, and the export named by package.
#include "ConImportFixture.h"

#include "conversation/ConCompile.h"
#include "conversation/ConFileFormat.h"
#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace hv::compiler::test {
namespace {

// Writes conversation files into the fixture's folder, compiles them and looks at the objects,
// files and messages that result.
class ConCompile : public ConImportFixture {
protected:
    // The ids run from 0 and the names from Talk0, so no two conversations of a file clash. The
    // binary mode keeps the bytes of the model as they are, and the temporary stream closes the
    // file before the caller compiles it.
    void writeFile(const std::string& name, int conversations) {
        ConFile file = conFileOf("M1", {1});
        for (int i = 0; i < conversations; ++i) {
            ConConversation& conversation = file.conversations.emplace_back();
            conversation.conversationID = i;
            conversation.conName = "Talk" + std::to_string(i);
            conversation.conOwnerName = "Guard";
        }
        std::ofstream(base / name, std::ios::binary) << writeConFileModel(file);
    }

    // Counts only objects directly inside the package and exactly of this class. Empty slots and
    // objects marked pendingKill are left out, so conversations that a second compile has replaced
    // do not count. A package that does not exist yet is created by the lookup and gives 0.
    static int liveConversations(const std::string& packageName) {
        UObject* text = findOrCreatePackage(Name(packageName));
        const UClass* cls = ridAruClass("Conversation");
        return static_cast<int>(std::count_if(allObjects().begin(), allObjects().end(), [&](const UObject* object) {
            return object && !object->pendingKill && object->objectClass == cls && object->outer == text;
        }));
    }

    // Compares only the start, because the rest of such messages can vary, for instance with a
    // path.
    bool hasMessageStarting(const std::string& start) const {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& message) { return message.starts_with(start); });
    }
};

TEST_F(ConCompile, TheImportLineQuotesTheNameUnchanged) {
    EXPECT_EQ(conversationImportLine("Talks\\a b.con"), "CONVERSATION IMPORT FILE=\"Talks\\a b.con\"");
}

TEST_F(ConCompile, CompilingTwiceReplacesTheConversations) {
    writeFile("three.con", 3);
    EXPECT_EQ(compileConversationsPackage(base, "three.con", "HalvanConversations", messages), 3);
    // The second run again reports 3, and 3 rather than 6 conversations are live afterwards.
    EXPECT_EQ(compileConversationsPackage(base, "three.con", "HalvanConversations", messages), 3);
    EXPECT_EQ(liveConversations("HalvanConText"), 3);
    EXPECT_TRUE(std::filesystem::exists(system / "HalvanConText.q"));
}

TEST_F(ConCompile, OnlyTheExactPackageNameHasTheGeneratedPrefix) {
    writeFile("three.con", 3);
    // The name differs only in case, yet the result is 0 and not -1: the import itself works and
    // its conversations are in HalvanConText, but none is counted for this package name.
    EXPECT_EQ(compileConversationsPackage(base, "three.con", "halvanconversations", messages), 0);
    EXPECT_EQ(liveConversations("HalvanConText"), 3);
}

TEST_F(ConCompile, AFileThatCannotBeLoadedTouchesNoPackage) {
    writeFile("three.con", 3);
    ASSERT_EQ(compileConversationsPackage(base, "three.con", "HalvanConversations", messages), 3);
    // Without this, messages of the first compile could mix with the one line that is compared
    // below.
    messages.clear();
    EXPECT_EQ(compileConversationsPackage(base, "missing.con", "HalvanConversations", messages), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"cannot open " + (base / "missing.con").string()});
    EXPECT_EQ(liveConversations("HalvanConText"), 3);
}

TEST_F(ConCompile, FailuresOfTheImportAreFailuresOfTheCompile) {
    // The FILE= value ends at the quote in the name: the import finds no file.
    writeFile("a\".con", 1);
    EXPECT_EQ(compileConversationsPackage(base, "a\".con", "HalvanConversations", messages), -1);
    EXPECT_TRUE(hasMessageStarting("CONIMPORT WARNING: Can't find file")) << ::testing::PrintToString(messages);

    // The second failure must be found among its own messages, not those of the import above.
    messages.clear();
    writeFile("three.con", 3);
    // A plain file now takes the path of the folder the packages are saved to. The conversations
    // can be imported, but saving them fails, and that too must give -1.
    dir.write("System", "a file where the folder goes");
    EXPECT_EQ(compileConversationsPackage(base, "three.con", "HalvanConversations", messages), -1);
    EXPECT_TRUE(hasMessageStarting("Failed to save ")) << ::testing::PrintToString(messages);
}

TEST_F(ConCompile, APackageThatCannotBeLoadedIsNamed) {
    EXPECT_FALSE(exportPackageConFile("NoSuchConversations", "a.con", base, messages));
    EXPECT_EQ(messages, std::vector<std::string>{"cannot load package NoSuchConversations"});
    // The list has no way to report the failure, so a package that cannot be loaded looks like one
    // without files.
    EXPECT_TRUE(packageConversationFiles("NoSuchConversations").empty());
}

} // namespace
} // namespace hv::compiler::test
