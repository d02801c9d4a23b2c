/*
 * Runs the string natives 1140 to 1146 against an ExtString object and compares three things: the
 * returned length, the text left in Thing's Label, and the page number stored in the object. Text
 * set by one call is read back by later ones, either by start and count or page by page, so the
 * order of calls within a test matters. GoogleTest builds a new fixture per test, so no text or
 * page number carries over.
 */
#include "core/ScriptValues.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UExtString.h"
#include "runtime/extension/FlagFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

using test::intArg;

class ExtStringNatives : public test::FlagFixture {
protected:
    // The base constructor has already built the Extension classes, bound the offsets and
    // registered the natives, so the ExtString object can be made here.
    ExtStringNatives() {
        registerEngineResources();
        text = test::makeScriptObject("Extension.ExtString", "Speech");
    }

    void setText(const std::string& value) { runVoid(text, 1140, {test::stringArg(value)}); }
    // 1144-1146 into Thing's Label; the length they return.
    int32_t part(int32_t start, int32_t count) { return run<int32_t>(text, 1144, {intArg(start), intArg(count), var("Label")}); }
    int32_t firstPage() { return run<int32_t>(text, 1145, {var("Label")}); }
    int32_t nextPage() { return run<int32_t>(text, 1146, {var("Label")}); }
    std::string label() { return value<std::string>("Label"); }
    // Reads the page straight from the object's memory through the bound offset, so the check does
    // not rely on a native.
    int32_t speechPage() { return scriptValueAt<int32_t>(*text, offsets::ExtString::speechPage); }

    UObject* text = nullptr;
};

// The letters repeat every 26 bytes, and 255 is no multiple of 26. Page 1 therefore starts with
// 'v' and page 2 with 'q', so a wrong page shows up in the comparison.
std::string pattern(size_t length) {
    std::string value;
    for (size_t i = 0; i < length; ++i)
        value += static_cast<char>('a' + i % 26);
    return value;
}

TEST_F(ExtStringNatives, PagesOf255Bytes) {
    const std::string long_ = pattern(600);
    setText(long_);
    EXPECT_EQ(run<int32_t>(text, 1143, {}), 600);
    EXPECT_EQ(firstPage(), 255);
    EXPECT_EQ(label(), long_.substr(0, 255));
    EXPECT_EQ(nextPage(), 255);
    EXPECT_EQ(label(), long_.substr(255, 255));
    EXPECT_EQ(nextPage(), 90);
    EXPECT_EQ(label(), long_.substr(510));
    EXPECT_EQ(nextPage(), 0);
    EXPECT_EQ(label(), "");
    // The first page is 0 and each further call steps on by one, even when it yields nothing:
    // three calls lead to 3, the next to 4.
    EXPECT_EQ(speechPage(), 3);
    EXPECT_EQ(nextPage(), 0);
    EXPECT_EQ(speechPage(), 4);
    // Setting or appending text leaves the page where it is.
    runVoid(text, 1141, {test::stringArg("more")});
    EXPECT_EQ(speechPage(), 4);
    EXPECT_EQ(run<std::string>(text, 1142, {}), long_ + "more");

    // A text of exactly one page is followed directly by an empty one.
    setText(pattern(255));
    EXPECT_EQ(firstPage(), 255);
    EXPECT_EQ(nextPage(), 0);
}

TEST_F(ExtStringNatives, PageNumbersSaturateAndNegativeOnesGiveNothing) {
    setText(pattern(600));
    setScriptValueAt(*text, offsets::ExtString::speechPage, int32_t{INT_MAX});
    value<std::string>("Label") = "stale";
    // The page stays at INT_MAX instead of wrapping to a negative number, and the stale Label is
    // still overwritten.
    EXPECT_EQ(nextPage(), 0);
    EXPECT_EQ(label(), "");
    EXPECT_EQ(speechPage(), INT_MAX);
    setScriptValueAt(*text, offsets::ExtString::speechPage, int32_t{-5});
    EXPECT_EQ(nextPage(), 0);
    EXPECT_EQ(speechPage(), -4);
    setScriptValueAt(*text, offsets::ExtString::speechPage, int32_t{-1});
    EXPECT_EQ(nextPage(), 255); // page 0
    EXPECT_EQ(label(), pattern(255));
}

TEST_F(ExtStringNatives, PartsByStartAndCountAreClamped) {
    setText("abcdef");
    struct Case {
        int32_t start, count;
        std::string expected;
    };
    // The results fit an end of start + count in wrapping 32-bit arithmetic, with start and end
    // then clamped to 0..6. {-5, 10} ends at 5 and gives "abcde"; {1, INT_MAX} wraps to a negative
    // end and gives nothing; {INT_MIN, -1} wraps to INT_MAX and gives the whole text.
    const std::vector<Case> cases = {{-5, 10, "abcde"}, {4, -2, ""},          {2, 100, "cdef"},
                                     {6, 1, ""},        {INT_MAX, 1, ""},    {1, INT_MAX, ""},
                                     {INT_MIN, -1, "abcdef"}, {0, 6, "abcdef"}};
    for (const Case& test : cases) {
        EXPECT_EQ(part(test.start, test.count), static_cast<int32_t>(test.expected.size())) << test.start << " " << test.count;
        EXPECT_EQ(label(), test.expected);
    }
    // Into an expression that is no variable: the result all the same.
    EXPECT_EQ(run<int32_t>(text, 1144, {intArg(0), intArg(3), test::stringArg("x")}), 3);
}

TEST_F(ExtStringNatives, AnythingButAnExtensionStringGivesEmptyAndZero) {
    // Null, a plain object and a flag base take the same path. Label is refilled before each call,
    // so an empty result proves that the native wrote it.
    for (UObject* object : {static_cast<UObject*>(nullptr), thing, static_cast<UObject*>(base)}) {
        value<std::string>("Label") = "stale";
        EXPECT_EQ(run<int32_t>(object, 1144, {intArg(0), intArg(3), var("Label")}), 0);
        EXPECT_EQ(label(), "");
        value<std::string>("Label") = "stale";
        EXPECT_EQ(run<int32_t>(object, 1145, {var("Label")}), 0);
        EXPECT_EQ(label(), "");
        value<std::string>("Label") = "stale";
        EXPECT_EQ(run<int32_t>(object, 1146, {var("Label")}), 0);
        EXPECT_EQ(label(), "");
        EXPECT_EQ(run<std::string>(object, 1142, {}), "");
        EXPECT_EQ(run<int32_t>(object, 1143, {}), 0);
        runVoid(object, 1140, {test::stringArg("x")});
    }
    // An empty text appended to equals set.
    runVoid(text, 1141, {test::stringArg("joined")});
    EXPECT_EQ(run<std::string>(text, 1142, {}), "joined");
}

} // namespace
} // namespace hv::extension
