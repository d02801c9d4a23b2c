/*
 * Checks two separate things: the bytes that list-holding conversation objects add after a count,
 * and the file names gathered from the import lines in a package's class scripts. The byte tests
 * share one package writer, whose export numbers appear in the expected output.
 */
#include "conversation/ConImport.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "extension/UConAudioList.h"
#include "extension/UConEventRandomLabel.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv::compiler {
namespace {

TEST(ConNativeData, ListsAreWrittenAsACountAndTheirEntries) {
    UObject* package = hv::test::package("Pkg");
    UObject* a = hv::test::makeObject("A", package);
    UObject* b = hv::test::makeObject("B", package);
    PackageWriter writer(Name("Pkg"));
    // Exports are numbered from 1 in the order they are added. The reference bytes expected below
    // depend on these two numbers.
    ASSERT_EQ(writer.addExport(a, nullptr), 1);
    ASSERT_EQ(writer.addExport(b, nullptr), 2);

    extension::UConAudioList list;
    list.entries = {a, nullptr, b};
    Writer listOut;
    EXPECT_TRUE(writeConversationData(writer, &list, listOut));
    // Count 3, then a as 01, the null entry as 00 and b as 02. A null entry keeps its place in the
    // list.
    EXPECT_EQ(listOut.bytes(), (std::vector<uint8_t>{0x03, 0x01, 0x00, 0x02}));

    extension::UConEventRandomLabel event;
    event.labels = {"", "B"};
    Writer labelOut;
    EXPECT_TRUE(writeConversationData(writer, &event, labelOut));
    // The empty label is the length 0 alone.
    EXPECT_EQ(labelOut.bytes(), (std::vector<uint8_t>{0x02, 0x00, 0x02, 'B', 0x00}));

    extension::UConAudioList emptyList;
    Writer emptyOut;
    EXPECT_TRUE(writeConversationData(writer, &emptyList, emptyOut));
    EXPECT_EQ(emptyOut.bytes(), std::vector<uint8_t>{0x00});

    // One writer takes both refused calls, so the size check proves that neither of them wrote
    // even a count before returning false.
    Writer otherOut;
    EXPECT_FALSE(writeConversationData(writer, a, otherOut));
    EXPECT_FALSE(writeConversationData(writer, nullptr, otherOut));
    EXPECT_EQ(otherOut.size(), 0u);
}

// A class of the package with this script text.
void addScript(UObject* package, const char* className, std::string text, bool deleted = false) {
    auto* cls = hv::test::makeObject<UClass>(className, package);
    auto* script = hv::test::makeObject<UTextBuffer>("ScriptText", cls);
    script->text = std::move(text);
    cls->scriptText = script;
    cls->pendingKill = deleted ? 1 : 0;
}

TEST(ConImportLines, FileValuesOfTheImportLinesInClassAndLineOrder) {
    UObject* package = hv::test::package("Talks");
    // Quotes let a name hold a space, and leading blanks, letter case and a missing final line end
    // do not matter. Nothing comes from the run-together command, the line without FILE= or the
    // commented line, so c.con and d.con are absent.
    addScript(package, "A",
              "class A expands Object;\r\n"
              "#exec CONVERSATION IMPORT FILE=\"a b.con\"\r\n"
              "  #EXEC conversation import file=b.con\r\n"
              "#exec CONVERSATIONIMPORT FILE=c.con\n"
              "#exec CONVERSATION IMPORT\n"
              "// #exec CONVERSATION IMPORT FILE=d.con\n"
              "#exec CONVERSATION IMPORT FILE=e.con");
    addScript(package, "Gone", "#exec CONVERSATION IMPORT FILE=gone.con", true);
    addScript(hv::test::package("Other"), "C", "#exec CONVERSATION IMPORT FILE=other.con");
    // An unquoted value stops at the comma, so this line gives f.con alone.
    addScript(package, "B", "#exec CONVERSATION IMPORT FILE=f.con,g.con\n");
    EXPECT_EQ(conversationImportLines(package), (std::vector<std::string>{"a b.con", "b.con", "e.con", "f.con"}));
}

} // namespace
} // namespace hv::compiler
