/*
 * Checks the string functions directly, without bytecode or a frame: byte order, search,
 * substrings and character codes. Most cases sit at the edges, such as empty strings, negative
 * counts, starts past the end and bytes above 127.
 */
#include "vm/system/StringOps.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::vm {
namespace {

using namespace std::string_literals;

TEST(StringOps, OrderIsUnsignedByteOrder) {
    EXPECT_LT(compareBytes("ABC", "abc"), 0);
    EXPECT_LT(compareBytes("ab", "abc"), 0);
    EXPECT_EQ(compareBytes("abc", "abc"), 0);
    EXPECT_GT(compareBytes("\xE9", "z"), 0);
    // Without the s suffix both literals would end at the zero and compare equal as "a".
    EXPECT_LT(compareBytes("a\0b"s, "a\0c"s), 0);
}

TEST(StringOps, FindSubstring) {
    EXPECT_EQ(findSubstring("hello", "l"), 2);
    EXPECT_EQ(findSubstring("hello", ""), 0);
    EXPECT_EQ(findSubstring("", ""), 0);
    EXPECT_EQ(findSubstring("", "x"), -1);
    EXPECT_EQ(findSubstring("hello", "lo!"), -1);
}

TEST(StringOps, RangesOutsideTheStringGiveShorterOrEmptyStrings) {
    struct Case {
        int32_t i, n;
        const char* out;
    };
    // The string has 6 characters, so a start of 6 is already past the last one. In the last row
    // start plus count is below the int32_t range, and the result must still be empty.
    const Case mid[] = {{2, 3, "cde"},    {2, midDefaultCount, "cdef"},
                        {-1, 3, ""},      {10, 3, ""},
                        {2, -1, ""},      {2, -5, "cdef"},
                        {0, 0, ""},       {6, 1, ""},
                        {0, 6, "abcdef"}, {-2147483647 - 1, -1, ""}};
    for (const Case& c : mid)
        EXPECT_EQ(midString("abcdef", c.i, c.n), c.out) << c.i << " " << c.n;
    const std::string longString(70000, 'x');
    // 69999 characters follow position 1, so the default count is what limits the result.
    EXPECT_EQ(midString(longString, 1, midDefaultCount).size(), 65535u);

    EXPECT_EQ(leftString("abc", 5), "abc");
    EXPECT_EQ(leftString("abc", 2), "ab");
    EXPECT_EQ(leftString("abc", 0), "");
    EXPECT_EQ(leftString("abc", -2), "");
    EXPECT_EQ(rightString("abcdef", 2), "ef");
    EXPECT_EQ(rightString("abc", 5), "abc");
    EXPECT_EQ(rightString("abc", 3), "abc");
    EXPECT_EQ(rightString("abc", 0), "");
    EXPECT_EQ(rightString("abc", -1), "");
    EXPECT_EQ(rightString("", 1), "");
}

TEST(StringOps, CharacterCodesAreUnsignedBytes) {
    // Only a to z change; the bytes 0xE9 and 0xFF stay as they are.
    EXPECT_EQ(capsString("ab1\xE9z\xFF"), "AB1\xE9Z\xFF");
    EXPECT_EQ(chrString(65), "A");
    EXPECT_EQ(chrString(0), "");
    EXPECT_EQ(chrString(255), "\xFF");
    EXPECT_EQ(chrString(300), "?");
    EXPECT_EQ(chrString(-1), "?");
    // 65536 + 65 gives the same as 65, and 65536 the same as 0, an empty string.
    EXPECT_EQ(chrString(65536 + 65), "A");
    EXPECT_EQ(chrString(65536), "");
    EXPECT_EQ(ascOf(""), 0);
    EXPECT_EQ(ascOf("\xE9x"), 233);
}

} // namespace
} // namespace hv::vm
