/*
 * Runs the string natives by number: each test builds bytecode for a call, evaluates it through
 * the fixture and compares the result with a literal. The call helpers wrap plain C++ values as
 * constant arguments. Two tables cover natives that return a string and natives that return an int
 * or a bool read as an int. The remaining tests need more than a constant argument: a very long
 * string variable, or the text captured from standard error.
 */
#include "NativeTest.h"

#include "support/StderrCapture.h"
#include "vm/ErrorReporting.h"

#include <string>

namespace hv::test {
namespace {

using namespace std::string_literals;

using StringNatives = NativeTest;

Bytecode call(uint16_t native, std::string_view a) {
    return nativeCall(native, {stringArg(a)});
}
Bytecode call(uint16_t native, std::string_view a, std::string_view b) {
    return nativeCall(native, {stringArg(a), stringArg(b)});
}
// A literal count such as 0 matches int32_t exactly, so it picks this overload and is not turned
// into a string_view.
Bytecode call(uint16_t native, std::string_view a, int32_t n) {
    return nativeCall(native, {stringArg(a), intArg(n)});
}

TEST_F(StringNatives, StringValues) {
    struct Case {
        Bytecode code;
        std::string expected;
    };
    // Native 127 does not treat all negative counts alike: from start 2 a count of -1 gives
    // nothing, while -5 gives the rest, "cdef". Native 236 gives "A" for 65601, which is 65536 +
    // 65, but "?" for 300 and -1, and an empty string for 0.
    const Case cases[] = {
        {call(112, "ab", "cd"), "abcd"},
        {call(112, "", ""), ""},
        {call(168, "a", ""), "a "},
        {call(168, "a", "b"), "a b"},
        {nativeCall(127, {stringArg("abcdef"), intArg(2), intArg(3)}), "cde"},
        {call(127, "abcdef", 2), "cdef"},
        {nativeCall(127, {stringArg("abcdef"), intArg(-1), intArg(3)}), ""},
        {nativeCall(127, {stringArg("abcdef"), intArg(10), intArg(3)}), ""},
        {nativeCall(127, {stringArg("abcdef"), intArg(2), intArg(-1)}), ""},
        {nativeCall(127, {stringArg("abcdef"), intArg(2), intArg(-5)}), "cdef"},
        {call(128, "abc", 5), "abc"},
        {call(128, "abc", 2), "ab"},
        {call(128, "abc", 0), ""},
        {call(128, "abc", -2), ""},
        {call(234, "abcdef", 2), "ef"},
        {call(234, "abc", 5), "abc"},
        {call(234, "abc", 0), ""},
        {call(234, "abc", -1), ""},
        {call(235, "aZ9\xE9q\xFF"), "AZ9\xE9Q\xFF"},
        {nativeCall(236, {intArg(65)}), "A"},
        {nativeCall(236, {intArg(0)}), ""},
        {nativeCall(236, {intArg(233)}), "\xE9"},
        {nativeCall(236, {intArg(300)}), "?"},
        {nativeCall(236, {intArg(-1)}), "?"},
        {nativeCall(236, {intArg(65601)}), "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval<std::string>(c.code), c.expected) << "native " << int(c.code.bytes()[0]);
}

TEST_F(StringNatives, IntAndBoolValues) {
    struct Case {
        Bytecode code;
        int32_t expected;
    };
    // Bytes above 127 sort after the ASCII letters, so "\xE9" is greater than "z". Native 124
    // ignores case for ASCII letters only, hence "\xE9" and "\xC9" differ. Native 126 counts
    // positions from 0, finds an empty string at 0 and gives -1 when there is no match.
    const Case cases[] = {
        {call(115, "ABC", "abc"), 1},
        {call(115, "ab", "abc"), 1},
        {call(115, "abc", "abc"), 0},
        {call(115, "\xE9", "z"), 0},
        {call(116, "\xE9", "z"), 1},
        {call(116, "abc", "ab"), 1},
        {call(120, "abc", "abc"), 1},
        {call(120, "abd", "abc"), 0},
        {call(121, "abc", "abc"), 1},
        {call(121, "ab", "abc"), 0},
        {call(122, "abc", "ABC"), 0},
        {call(122, "abc", "abc"), 1},
        {call(123, "abc", "ABC"), 1},
        {call(123, "", ""), 0},
        {call(124, "abc", "ABC"), 1},
        {call(124, "abc", "abcd"), 0},
        {call(124, "\xE9", "\xC9"), 0},
        {call(125, ""), 0},
        {call(125, "h\xE9llo"), 5},
        {call(126, "hello", "l"), 2},
        {call(126, "hello", ""), 0},
        {call(126, "", ""), 0},
        {call(126, "", "x"), -1},
        {call(126, "hello", "lo!"), -1},
        {call(237, ""), 0},
        {call(237, "\xE9x"), 233},
        {call(237, "A"), 65},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval<int32_t>(c.code), c.expected) << "native " << int(c.code.bytes()[0]);
}

TEST_F(StringNatives, MidOfAStringVariableLongerThanTheDefaultCount) {
    // From position 1 there are 69999 characters left, more than the 65535 taken when no count is
    // given; native 125 still sees all 70000.
    value<std::string>("Label") = std::string(70000, 'x');
    EXPECT_EQ(eval<std::string>(nativeCall(127, {var("Label"), intArg(1)})).size(), 65535u);
    EXPECT_EQ(eval<int32_t>(nativeCall(125, {var("Label")})), 70000);
}

TEST_F(StringNatives, LogLinesGoToStandardError) {
    StderrCapture capture;
    exec(nativeCall(231, {stringArg("hi")}));
    exec(nativeCall(231, {stringArg("hi"), nameArg("Debug")}));
    // The s suffix keeps the zero byte and the "off" after it in the string; the logged line stops
    // at the zero.
    value<std::string>("Label") = "cut\0off"s;
    exec(nativeCall(231, {var("Label")}));
    EXPECT_EQ(capture.text(), "ScriptLog: hi\nDebug: hi\nScriptLog: cut\n");
}

TEST_F(StringNatives, ScriptWarningsFromScriptCodeShareTheCap) {
    StderrCapture capture;
    for (int i = 0; i < 2000; ++i)
        vm::scriptWarning(frame, "filler");
    // Measured after the fillers, so that the check sees only what the two script calls add: the
    // first message with its object and function, and nothing for the second.
    const size_t before = capture.text().size();
    exec(nativeCall(232, {stringArg("last")}));
    exec(nativeCall(232, {stringArg("dropped")}));
    EXPECT_EQ(capture.text().substr(before), "script warning: last (Thing0 in Test.Thing.Run)\n");
}

} // namespace
} // namespace hv::test
