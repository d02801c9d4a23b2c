/*
 * Checks the rounding of builder coordinates: a double becomes a float, is cut down to a multiple
 * of 0.0001 and is then reduced to seven significant digits. Fixed cases pin the edges. A larger
 * run of pseudo-random values compares roundBuilderCoordinate with its printf form and then with a
 * Python script, run through python3, that works with exact fractions.
 */
#include "brush/BuilderRounding.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace hv {
namespace {

// The rounding written out with Python's own float formatting and exact fractions: each value given as
// a hex double, its float result printed as 32 bits in hex.
constexpr const char* pythonReference = R"(import math, struct, sys
from fractions import Fraction

def nearest_float(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]

def float_bits(f):
    return struct.unpack('<I', struct.pack('<f', f))[0]

def from_bits(b):
    return struct.unpack('<f', struct.pack('<I', b))[0]

def parse_float(text):
    exact = Fraction(text)
    f = nearest_float(float(exact))
    bits = float_bits(f)
    best = None
    for b in (bits - 1, bits, bits + 1):
        c = from_bits(b & 0xffffffff)
        if math.isinf(c) or math.isnan(c):
            continue
        key = (abs(Fraction(c) - exact), b & 1)
        if best is None or key < best[0]:
            best = (key, c)
    return best[1]

for line in open(sys.argv[1]):
    v = float.fromhex(line.strip())
    d = nearest_float(v) * 10000.0
    if abs(d) < 2.0 ** 52 and d != 0.0:
        d = float(math.floor(d))
    g = nearest_float(d / 10000.0)
    print('%08x' % float_bits(parse_float('%.7g' % g)))
)";

// Comparing bits makes the match exact and tells −0.0 from 0.0, which compare equal as floats.
uint32_t bitsOf(float f) {
    return std::bit_cast<uint32_t>(f);
}

TEST(BuilderRounding, CutsDownToTenThousandthsThenSevenDigits) {
    const struct {
        double in;
        float out;
    } cases[] = {
        {0.49999, 0.4999f},
        {-0.00001, -0.0001f},
        {-3.9e-15, -0.0001f},
        {3.9e-15, 0.0f},
        {443.40500673763256, 443.4049f},
        {12345.67891, 12345.6796875f},
        {70000.12345, 70000.12f},
        {64.0, 64.0f},
        {-64.0, -64.0f},
        {1e30, 1e30f}, // past 2^52 after ×10^4: no cut, seven digits only
    };
    // For example, 443.40500673763256 is 443.4049988 as a float; times 10^4 that is 4434049.988,
    // cut to 4434049, which gives 443.4049. The seven digits act later: 12345.67891 is first cut
    // to 12345.6787, then printed as 12345.68, whose nearest float is 12345.6796875.
    for (const auto& c : cases) {
        EXPECT_EQ(bitsOf(roundBuilderCoordinate(c.in)), bitsOf(c.out)) << c.in;
        EXPECT_EQ(bitsOf(roundBuilderCoordinateWithPrintf(c.in)), bitsOf(c.out)) << c.in;
    }
    EXPECT_EQ(bitsOf(roundBuilderCoordinate(-0.0)), bitsOf(-0.0f)); // the sign of a zero is kept
    EXPECT_TRUE(std::isnan(roundBuilderCoordinate(std::numeric_limits<double>::quiet_NaN())));
    // A value beyond the float range becomes infinity in the first conversion and passes through
    // the later steps.
    EXPECT_EQ(roundBuilderCoordinate(1e300), std::numeric_limits<float>::infinity());
}

TEST(BuilderRounding, MatchesAnIndependentReferenceAndThePrintfForm) {
    // The fixed seed repeats the same values on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(20261214);
    std::vector<double> values;
    std::uniform_real_distribution<double> wide(-70000.0, 70000.0), narrow(-2.0, 2.0);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 4000; ++i) {
        values.push_back(wide(random));
        values.push_back(narrow(random));
        // Scaling by 2^−20 to 2^20 covers magnitudes from tiny fractions up to about two million.
        values.push_back(std::ldexp(narrow(random), exponent(random)));
        // Values near a multiple of 0.0001, where the cut decides.
        values.push_back(std::round(wide(random) * 1e4) / 1e4 + (narrow(random) * 1e-9));
    }
    for (const double v : values)
        ASSERT_EQ(bitsOf(roundBuilderCoordinate(v)), bitsOf(roundBuilderCoordinateWithPrintf(v))) << v;

    test::TempDir dir;
    std::string input;
    for (const double v : values) {
        char hex[64];
        // The %a form writes a double in hex without loss, so the script reads back exactly the
        // same value.
        std::snprintf(hex, sizeof hex, "%a\n", v);
        input += hex;
    }
    const auto script = dir.write("reference.py", pythonReference);
    const auto in = dir.write("values.txt", input);
    const auto out = dir.path() / "bits.txt";
    const std::string command =
        "python3 '" + script.string() + "' '" + in.string() + "' > '" + out.string() + "'";
    // A non-zero status, for instance when python3 is not installed, ends the test before the
    // output is read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream results(out);
    size_t checked = 0;
    for (std::string line; std::getline(results, line); ++checked) {
        // Extra output lines must stop the loop before they index past the end of the values.
        ASSERT_LT(checked, values.size());
        EXPECT_EQ(bitsOf(roundBuilderCoordinate(values[checked])), std::stoul(line, nullptr, 16))
            << values[checked];
    }
    // Without this count, output that broke off early would pass unnoticed.
    EXPECT_EQ(checked, values.size());
}

} // namespace
} // namespace hv
