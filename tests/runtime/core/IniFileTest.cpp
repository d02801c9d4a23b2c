/*
 * Checks how ini text is parsed, looked up, changed and loaded. Parsing tests feed text straight
 * to mergeContent and compare a plain dump of the sections, so they depend neither on the disk nor
 * on the writer. Lookup tests cover repeated keys and letter case, and load tests cover merging
 * files and the path a later save uses. Sections and entries keep their order, which the dump
 * makes part of each comparison.
 */
#include "core/IniFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace hv {
namespace {

using namespace std::string_literals;

// One line per section and per entry, independent of the CR LF writer.
std::string dump(const IniFile& ini) {
    std::string out;
    for (const IniSection& section : ini.sections()) {
        out += "[" + section.name + "]\n";
        // The angle brackets mark where key and value begin and end, so leftover blanks are
        // visible.
        for (const IniEntry& entry : section.entries)
            out += "<" + entry.key + ">=<" + entry.value + ">\n";
    }
    return out;
}

std::string parse(std::string_view content) {
    IniFile ini;
    ini.mergeContent(content);
    return dump(ini);
}

TEST(TrimWhitespace, RemovesOnlyTabLineFeedCarriageReturnAndSpace) {
    struct Case {
        std::string in, out;
    };
    // Rows with the s suffix keep their embedded NUL bytes; a plain literal would be cut at the
    // first one. Vertical tab, form feed and NUL are not trimmed.
    const Case cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"\t a b \r\n", "a b"},
        {"\v x \f", "\v x \f"},
        {"\0x\0"s, "\0x\0"s},
        {" \0 "s, "\0"s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimWhitespace(c.in), c.out) << "input of " << c.in.size() << " bytes";
}

// Only LF ends a line, and each line is trimmed before it is judged. One that starts with "[" and
// ends with "]" is a header, otherwise the first "=" splits key from value. Lines without "=" and
// lines before the first header are dropped. So "[B] ; note" is no header and x=1 stays in [A],
// while "[A]\rx=1" is a key line that comes before any section and vanishes.
TEST(IniFileParse, LinesAsTheReaderSeesThem) {
    struct Case {
        const char* what;
        // A std::string and not a character pointer, so that rows with NUL bytes arrive at full
        // length.
        std::string content;
        std::string expected;
    };
    const Case cases[] = {
        {"spaces around =", "[S]\nKey = Value\n", "[S]\n<Key>=<Value>\n"},
        {"value keeps later =", "[S]\nKey==x\n", "[S]\n<Key>=<=x>\n"},
        {"empty value", "[S]\nKey=\n", "[S]\n<Key>=<>\n"},
        {"empty key", "[S]\n=x\n", "[S]\n<>=<x>\n"},
        {"before first header, no =", "a=1\n[S]\nplain line\nb=2", "[S]\n<b>=<2>\n"},
        {"header untrimmed", "[ Main ]\na=1\n[Main]\nb=2\n", "[ Main ]\n<a>=<1>\n[Main]\n<b>=<2>\n"},
        {"same name merged in order", "[Main]\na=1\n[Other]\nc=3\n[main]\nb=2\na=4\n",
         "[Main]\n<a>=<1>\n<b>=<2>\n<a>=<4>\n[Other]\n<c>=<3>\n"},
        {"inline ; is text", "[S]\nv=a ; b\n", "[S]\n<v>=<a ; b>\n"},
        {"indented comment", "[S]\n  ;word=1\n", "[S]\n"},
        {"# is text", "[S]\n#k=1\n", "[S]\n<#k>=<1>\n"},
        {"header with trailing comment is skipped", "[A]\n[B] ; note\nx=1\n", "[A]\n<x>=<1>\n"},
        {"empty section name", "[]\nx=1\n", "[]\n<x>=<1>\n"},
        {"open bracket is a key line", "[S]\n[a=b\n[\n", "[S]\n<[a>=<b>\n"},
        {"header holding =", "[a=b]\nx=1\n", "[a=b]\n<x>=<1>\n"},
        {"CR LF and LF mixed, no final line end", "[A]\r\nx=1\ny=2\r\nz=3",
         "[A]\n<x>=<1>\n<y>=<2>\n<z>=<3>\n"},
        {"lone CR does not end a line", "[A]\r\nx=1\ry=2\n", "[A]\n<x>=<1\ry=2>\n"},
        {"header and key on one CR line", "[A]\rx=1\n[B]\n", "[B]\n"},
        {"blanks trimmed, other control bytes kept", "[S]\n\t k \t=\t\vv\f \r\n", "[S]\n<k>=<\vv\f>\n"},
        {"NUL bytes pass through", "[S\0]\nk\0=\0\n"s, "[S\0]\n<k\0>=<\0>\n"s},
        {"UTF-8 passes through", "[S]\nk=\xC3\xA9\xE2\x82\xAC\n", "[S]\n<k>=<\xC3\xA9\xE2\x82\xAC>\n"},
        {"UTF-8 mark hides the first header", "\xEF\xBB\xBF[A]\nx=1\n[B]\ny=2\n", "[B]\n<y>=<2>\n"},
        {"UTF-16BE mark is plain bytes", "\xFE\xFF[S]\nx=1\n[T]\ny=2\n", "[T]\n<y>=<2>\n"},
        {"UTF-16LE mark alone", "\xFF\xFE", ""},
        {"UTF-16LE mark and one byte", "\xFF\xFE[", ""},
        // "[S]\nk=" then U+00E9, U+20AC, U+1F600 (a surrogate pair) and a stray odd byte.
        {"UTF-16LE narrowed", "\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE\x41"s,
         "[S]\n<k>=<\xE9???"
         ">\n"},
        {"UTF-16LE CR LF", "\xFF\xFE[\0S\0]\0\r\0\n\0a\0=\0\x31\0\r\0\n\0"s, "[S]\n<a>=<1>\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.content), c.expected) << c.what;
}

TEST(IniFileLookup, RepeatedKeysFirstWinsAndCaseIsIgnored) {
    IniFile ini;
    ini.mergeContent("[Main]\nKey=first\nOther=o\nKEY=second\n");

    EXPECT_EQ(ini.get("MAIN", "key"), "first");
    // getAll returns the repeated values in file order, while get stops at the first.
    EXPECT_EQ(ini.getAll("main", "Key"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ini.get("Main", "Missing"), std::nullopt);
    EXPECT_EQ(ini.get("Missing", "Key"), std::nullopt);
    EXPECT_TRUE(ini.getAll("Main", "Missing").empty());
    // An unknown section gives an empty list here but a null pointer from findSection, so callers
    // of the latter have to check.
    EXPECT_TRUE(ini.section("Missing").empty());
    EXPECT_EQ(ini.findSection("Missing"), nullptr);
    ASSERT_NE(ini.findSection("mAIN"), nullptr);
    EXPECT_EQ(ini.findSection("mAIN")->name, "Main");

    // Only the first match changes. It keeps the spelling "Key", and the repeated KEY still holds
    // its old value.
    ini.set("main", "key", "changed");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ini.section("Main"), (Pairs{{"Key", "changed"}, {"Other", "o"}, {"KEY", "second"}}));
}

TEST(IniFileLookup, SetAppendsMissingKeysAndSectionsAtTheEnd) {
    IniFile ini;
    ini.mergeContent("[A]\nx=1\n[B]\ny=2\n");
    ini.set("a", "New", "n");
    ini.set("Fresh", "k", "v");
    // Matches Fresh and k despite the letter case, so the value is replaced and no second section
    // appears.
    ini.set("FRESH", "K", "w");
    EXPECT_EQ(dump(ini), "[A]\n<x>=<1>\n<New>=<n>\n[B]\n<y>=<2>\n[Fresh]\n<k>=<w>\n");
}

TEST(IniFileLoad, MergesFilesAndSectionsMadeBySet) {
    test::TempDir dir;
    const auto one = dir.write("one.ini", "[Main]\na=1\n");
    const auto two = dir.write("two.ini", "[MAIN]\nb=2\n[Extra]\nc=3\n");
    IniFile ini;
    // Set before any load, to show that loading merges into what is already held and does not
    // clear it.
    ini.set("Early", "e", "0");
    EXPECT_TRUE(ini.load(one));
    EXPECT_TRUE(ini.load(two));
    EXPECT_EQ(dump(ini), "[Early]\n<e>=<0>\n[Main]\n<a>=<1>\n<b>=<2>\n[Extra]\n<c>=<3>\n");
    // Each load moves the save path, so the merged content would be saved to the last file.
    EXPECT_EQ(ini.savePath(), two);
}

TEST(IniFileLoad, ByteOrderMarkAloneLoadsAsEmptyFile) {
    test::TempDir dir;
    IniFile ini;
    // A file holding only the mark was read successfully, so load returns true, unlike for a
    // missing file.
    EXPECT_TRUE(ini.load(dir.write("bom.ini", "\xFF\xFE")));
    EXPECT_TRUE(ini.sections().empty());
}

TEST(IniFileLoad, MissingFileKeepsSectionsAndRedirectsSave) {
    test::TempDir dir;
    IniFile ini;
    ASSERT_TRUE(ini.load(dir.write("present.ini", "[S]\nk=v\n")));
    // A directory cannot be read as a file: the load fails and keeps the sections, but the save
    // path moves all the same.
    EXPECT_FALSE(ini.load(dir.mkdir("directory.ini")));
    EXPECT_EQ(ini.savePath(), dir.path() / "directory.ini");
    const auto missing = dir.path() / "missing.ini";
    EXPECT_FALSE(ini.load(missing));
    EXPECT_EQ(ini.savePath(), missing);
    EXPECT_EQ(ini.section("S"), (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
    // The held section goes to the path of the last failed load and creates that file.
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(test::readFile(missing), "[S]\r\nk=v\r\n\r\n");
}

TEST(IniFileLoad, LoadFirstReadsOneFileAndSavesToTheFirstPath) {
    test::TempDir dir;
    const auto user = dir.path() / "User.ini";
    const auto shipped = dir.path() / "System" / "User.ini";
    const auto defaults = dir.write("System/DefUser.ini", "[S]\nfrom=default\n");

    IniFile onlyThird;
    // Neither of the first two files exists yet, so the third is read, while the save path is
    // still the first.
    onlyThird.loadFirst(user, shipped, defaults);
    EXPECT_EQ(onlyThird.get("S", "from"), "default");
    EXPECT_EQ(onlyThird.savePath(), user);
    // This creates the first candidate, which the firstWins case below then finds.
    ASSERT_TRUE(onlyThird.save());
    EXPECT_EQ(test::readFile(user), "[S]\r\nfrom=default\r\n\r\n");
    EXPECT_EQ(test::readFile(defaults), "[S]\nfrom=default\n");

    dir.write("System/User.ini", "[S]\nfrom=shipped\n");
    IniFile firstWins;
    firstWins.loadFirst(user, shipped, defaults);
    // One value, not two, rules out merging: the user file written above says "default", and the
    // shipped file is not read.
    EXPECT_EQ(firstWins.getAll("S", "from"), std::vector<std::string>{"default"});
    EXPECT_EQ(firstWins.savePath(), user);

    IniFile secondWins;
    secondWins.loadFirst(dir.path() / "none.ini", shipped, defaults);
    EXPECT_EQ(secondWins.getAll("S", "from"), std::vector<std::string>{"shipped"});
    EXPECT_EQ(secondWins.savePath(), dir.path() / "none.ini");
}

} // namespace
} // namespace hv
