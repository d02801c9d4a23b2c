/*
 * Puts one double through printf-like formats with formatValue and compares the text, covering the
 * conversions, values that no integer can hold and fields longer than the 127 characters a result
 * is cut to.
 */
#include "extension/FormatValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace hv::extension {
namespace {

struct FormatCase {
    const char* format;
    double value;
    std::string expected;
};

TEST(FormatValue, ConversionsFlagsAndEnds) {
    // Integer conversions round halves away from zero (-2.5 gives -3), while %F takes the tie to
    // even (0.25 gives 0.2). A specification without a letter prints in the general style, and a
    // repeated conversion takes the same value again.
    const FormatCase cases[] = {
        {"%5.2f", 3.14159, " 3.14"},    {"%03d", 7.5, "008"},         {"%-4d", 2, "2   "},
        {"100%%", 0, "100%"},           {"%d", -2.5, "-3"},           {"%i items", 41.6, "42 items"},
        {"%E", 1234.5, "1.234500e+03"}, {"%.1F", 0.25, "0.2"},        {"%g", 0.5, "0.5"},
        {"x%", 1.25, "x1.25"},          {"%7.3", 3.14159, "   3.14"}, {"%-+ 06d", 5, "5     "},
        {"a%db%dc", 1, "a1b1c"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatValue(c.format, c.value), c.expected) << c.format;
}

TEST(FormatValue, NonFiniteAndHugeIntegersNeverOverflow) {
    EXPECT_EQ(formatValue("%d", std::nan("")), "nan");
    EXPECT_EQ(formatValue("%5d", -std::numeric_limits<double>::infinity()), " -inf");
    // Values beyond 64 bits stop at the nearest end of the signed range.
    EXPECT_EQ(formatValue("%d", 1e300), "9223372036854775807");
    EXPECT_EQ(formatValue("%d", -1e300), "-9223372036854775808");
}

TEST(FormatValue, WideFieldsAreCutTo127Characters) {
    EXPECT_EQ(formatValue("%200d", 5), std::string(127, ' '));
    EXPECT_EQ(formatValue("%99999999999d", 5), std::string(127, ' '));
    // The cut keeps the front of the field, so a left-aligned digit survives where a right-aligned
    // one is lost.
    EXPECT_EQ(formatValue("%-200d", 5), "5" + std::string(126, ' '));
    // The precision is cut to 4096 and the width lowered by the 995894 digits cut: 4106 wide.
    EXPECT_EQ(formatValue("%1000000.999990f", 1), std::string(8, ' ') + "1." + std::string(117, '0'));
    EXPECT_EQ(formatValue("%9999999999.9999999999e", 1).size(), 127u);
}

} // namespace
} // namespace hv::extension
