/*
 * Runs the vector and rotator natives through bytecode and compares the results with values worked
 * out by hand. Vectors are compared within a tolerance by near, rotators exactly by same, since
 * their parts are integers. Later tests pass variables, which natives change in place or fill, and
 * then read them back from the object. The last test replays the random source beside the natives,
 * so its result depends on how many numbers each call draws and in what order.
 */
#include "NativeTest.h"

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace hv::test {
namespace {

constexpr int32_t rotatorIntMin = std::numeric_limits<int32_t>::min();
constexpr float vectorInf = std::numeric_limits<float>::infinity();

using VectorNatives = NativeTest;

::testing::AssertionResult near(const Vector& a, const Vector& b, float within = 1e-6f) {
    // A difference that is NaN fails every comparison, so NaN results, and infinities even where
    // they are equal, cannot be checked with this. It also takes 0 and -0 as equal.
    if (std::fabs(a.x - b.x) <= within && std::fabs(a.y - b.y) <= within && std::fabs(a.z - b.z) <= within)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") is not (" << b.x
                                         << "," << b.y << "," << b.z << ")";
}

::testing::AssertionResult same(const Rotator& a, const Rotator& b) {
    if (a.pitch == b.pitch && a.yaw == b.yaw && a.roll == b.roll)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.pitch << "," << a.yaw << "," << a.roll << ") is not ("
                                         << b.pitch << "," << b.yaw << "," << b.roll << ")";
}

Bytecode v(float x, float y, float z) {
    return vectorArg({x, y, z});
}
Bytecode r(int32_t p, int32_t y, int32_t q) {
    return rotatorArg({p, y, q});
}

TEST_F(VectorNatives, VectorValues) {
    struct Case {
        Bytecode code;
        Vector expected;
    };
    // A full turn is 65536 rotator units, so 16384 is a quarter turn and 65536 + 16384 gives the
    // same result. Native 276 turns X into Y by that yaw and 275 turns it back. Native 226 gives
    // zero for a vector as short as 0.00001. Native 300 mirrors by the direction of its second
    // argument, whatever its length: (1, -1, 0) against (0, 2, 0) gives (1, 1, 0), and a second
    // argument too short to have a direction changes nothing.
    const Case cases[] = {
        {nativeCall(211, {v(1, -2, 0)}), {-1, 2, -0.0f}},
        {nativeCall(212, {v(1, -2, 3), floatArg(2)}), {2, -4, 6}},
        {nativeCall(213, {floatArg(2), v(1, -2, 3)}), {2, -4, 6}},
        {nativeCall(296, {v(1, -2, 3), v(4, 5, -6)}), {4, -10, -18}},
        {nativeCall(214, {v(1, -2, 3), floatArg(2)}), {0.5f, -1, 1.5f}},
        {nativeCall(215, {v(1, 2, 3), v(4, 5, 6)}), {5, 7, 9}},
        {nativeCall(216, {v(1, 2, 3), v(4, 5, 6)}), {-3, -3, -3}},
        {nativeCall(220, {v(1, 0, 0), v(0, 1, 0)}), {0, 0, 1}},
        {nativeCall(220, {v(1, 2, 3), v(4, 5, 6)}), {-3, 6, -3}},
        {nativeCall(226, {v(3, 0, 4)}), {0.6f, 0, 0.8f}},
        {nativeCall(226, {v(0.00001f, 0, 0)}), {0, 0, 0}},
        {nativeCall(226, {v(0.001f, 0, 0)}), {1, 0, 0}},
        {nativeCall(275, {v(0, 1, 0), r(0, 16384, 0)}), {1, 0, 0}},
        {nativeCall(275, {v(0, 1, 0), r(0, 65536 + 16384, 0)}), {1, 0, 0}},
        {nativeCall(276, {v(1, 0, 0), r(0, 16384, 0)}), {0, 1, 0}},
        {nativeCall(276, {v(1, 0, 0), r(0, 65536 + 16384, 0)}), {0, 1, 0}},
        {nativeCall(276, {v(1, 0, 0), r(16384, 0, 0)}), {0, 0, 1}},
        {nativeCall(276, {v(0, 1, 0), r(0, 0, 16384)}), {0, 0, -1}},
        {nativeCall(300, {v(1, -1, 0), v(0, 2, 0)}), {1, 1, 0}},
        {nativeCall(300, {v(1, -1, 5), v(0.00001f, 0, 0)}), {1, -1, 5}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(eval<Vector>(c.code), c.expected)) << "native " << int(c.code.bytes()[0]);
    // Division by zero follows floating point: 1 gives infinity, -1 negative infinity and 0 gives
    // NaN.
    const Vector infinite = eval<Vector>(nativeCall(214, {v(1, -1, 0), floatArg(0)}));
    EXPECT_EQ(infinite.x, vectorInf);
    EXPECT_EQ(infinite.y, -vectorInf);
    EXPECT_TRUE(std::isnan(infinite.z));
    // The bits are compared because 0 == -0 holds for floats; negating zero must set the sign bit.
    EXPECT_EQ(std::bit_cast<uint32_t>(eval<Vector>(nativeCall(211, {v(0, 0, 0)})).z), 0x80000000u);
}

TEST_F(VectorNatives, ScalarValues) {
    EXPECT_EQ(eval<float>(nativeCall(225, {v(3, 0, 4)})), 5.0f);
    EXPECT_EQ(eval<float>(nativeCall(219, {v(1, 2, 3), v(4, -5, 6)})), 12.0f);
    EXPECT_EQ(eval<int32_t>(nativeCall(217, {v(1, 2, 3), v(1, 2, 3)})), 1);
    // Zero and negative zero are equal, so the comparison is by value and not by bits.
    EXPECT_EQ(eval<int32_t>(nativeCall(217, {v(0, 2, 3), v(-0.0f, 2, 3)})), 1);
    EXPECT_EQ(eval<int32_t>(nativeCall(217, {v(1, 2, 3), v(1, 2, 4)})), 0);
    EXPECT_EQ(eval<int32_t>(nativeCall(218, {v(1, 2, 3), v(1, 2, 4)})), 1);
    EXPECT_EQ(eval<int32_t>(nativeCall(142, {r(1, 2, 3), r(1, 2, 3)})), 1);
    // 65539 is 65536 + 3, the same angle as 3, yet rotators are compared as plain integers.
    EXPECT_EQ(eval<int32_t>(nativeCall(142, {r(1, 2, 3), r(1, 2, 65539)})), 0);
    EXPECT_EQ(eval<int32_t>(nativeCall(203, {r(1, 2, 3), r(1, 2, 4)})), 1);
}

TEST_F(VectorNatives, RotatorValues) {
    struct Case {
        Bytecode code;
        Rotator expected;
    };
    // Scaling drops the fraction toward zero: -7 * 1.5 is -10.5 and gives -10. Dividing by zero
    // gives the smallest int in each part, whether that part was 100, 0 or -300. Sums and
    // differences wrap around: 2147483647 + 1 is the smallest int, and the smallest int less 1 is
    // 2147483647.
    const Case cases[] = {
        {nativeCall(287, {r(1, 1, 1), floatArg(0.5f)}), {0, 0, 0}},
        {nativeCall(287, {r(100, -7, 3), floatArg(1.5f)}), {150, -10, 4}},
        {nativeCall(288, {floatArg(2), r(100, -7, 3)}), {200, -14, 6}},
        {nativeCall(289, {r(100, 200, 300), floatArg(4)}), {25, 50, 75}},
        {nativeCall(289, {r(100, 0, -300), floatArg(0)}), {rotatorIntMin, rotatorIntMin, rotatorIntMin}},
        {nativeCall(316, {r(2147483647, 0, 5), r(1, 0, -5)}), {rotatorIntMin, 0, 0}},
        {nativeCall(317, {r(rotatorIntMin, 5, 0), r(1, 7, 0)}), {2147483647, -2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(same(eval<Rotator>(c.code), c.expected)) << "native " << int(c.code.bytes()[0]);
}

TEST_F(VectorNatives, VariablesChangedInPlace) {
    // Each step works on what the one before left in Position, so the order of the calls matters:
    // (1, 2, 3) doubles to (2, 4, 6), then native 297 multiplies part by part to (2, 2, -6).
    value<Vector>("Position") = {1, 2, 3};
    EXPECT_TRUE(near(eval<Vector>(nativeCall(221, {var("Position"), floatArg(2)})), {2, 4, 6}));
    exec(nativeCall(297, {var("Position"), v(1, 0.5f, -1)}));
    EXPECT_TRUE(near(value<Vector>("Position"), {2, 2, -6}));
    exec(nativeCall(222, {var("Position"), floatArg(2)}));
    EXPECT_TRUE(near(value<Vector>("Position"), {1, 1, -3}));
    exec(nativeCall(223, {var("Position"), v(1, 1, 1)}));
    EXPECT_TRUE(near(value<Vector>("Position"), {2, 2, -2}));
    EXPECT_TRUE(near(eval<Vector>(nativeCall(224, {var("Position"), v(2, 2, 2)})), {0, 0, -4}));
    EXPECT_TRUE(near(value<Vector>("Position"), {0, 0, -4}));
    // A member of a vector variable is a float variable of its own.
    exec(
        nativeCall(184, {Bytecode().member(vectorStruct->findProperty(Name("Y"))).instance(field("Position")),
                         floatArg(5)}));
    EXPECT_TRUE(near(value<Vector>("Position"), {0, 5, -4}));

    value<Rotator>("Turn") = {100, 200, 300};
    exec(nativeCall(290, {var("Turn"), floatArg(0.5f)}));
    EXPECT_TRUE(same(value<Rotator>("Turn"), {50, 100, 150}));
    EXPECT_TRUE(same(eval<Rotator>(nativeCall(291, {var("Turn"), floatArg(0)})),
                     {rotatorIntMin, rotatorIntMin, rotatorIntMin}));
    value<Rotator>("Turn") = {1, 2, 3};
    exec(nativeCall(318, {var("Turn"), r(10, 20, 2147483647)}));
    // 3 + 2147483647 wraps to the smallest int plus 2; taking 3 away again below wraps back to
    // 2147483647.
    EXPECT_TRUE(same(value<Rotator>("Turn"), {11, 22, rotatorIntMin + 2}));
    exec(nativeCall(319, {var("Turn"), r(11, 22, 3)}));
    EXPECT_TRUE(same(value<Rotator>("Turn"), {0, 0, 2147483647}));
}

TEST_F(VectorNatives, AxesFillThreeVariables) {
    exec(nativeCall(229, {r(0, 0, 0), var("AxisA"), var("AxisB"), var("AxisC")}));
    EXPECT_TRUE(near(value<Vector>("AxisA"), {1, 0, 0}));
    EXPECT_TRUE(near(value<Vector>("AxisB"), {0, 1, 0}));
    EXPECT_TRUE(near(value<Vector>("AxisC"), {0, 0, 1}));

    // The axes of a rotation, transposed, are those of the unaxes: the matrix of the inverse rotation.
    const Rotator turn{3000, -12000, 7000};
    exec(nativeCall(229, {rotatorArg(turn), var("AxisA"), var("AxisB"), var("AxisC")}));
    const Vector x = value<Vector>("AxisA"), y = value<Vector>("AxisB"), z = value<Vector>("AxisC");
    // The first axis is where the rotation takes (1, 0, 0), which ties native 229 to native 276.
    EXPECT_TRUE(near(eval<Vector>(nativeCall(276, {v(1, 0, 0), rotatorArg(turn)})), x));
    EXPECT_NEAR(x.x * y.x + x.y * y.y + x.z * y.z, 0.0f, 1e-6f);
    exec(nativeCall(227, {var("AxisA"), var("AxisB"), var("AxisC")}));
    const Vector tx = value<Vector>("AxisA"), ty = value<Vector>("AxisB"), tz = value<Vector>("AxisC");
    // Native 227 has replaced the three variables by their transpose: the new first axis holds the
    // x parts of the old three.
    EXPECT_TRUE(near(tx, {x.x, y.x, z.x}));
    EXPECT_TRUE(near(ty, {x.y, y.y, z.y}));
    EXPECT_TRUE(near(tz, {x.z, y.z, z.z}));
    exec(nativeCall(230, {rotatorArg(turn), var("AxisA"), var("AxisB"), var("AxisC")}));
    // Exact equality, one part of each axis: native 230 must give the very floats that transposing
    // gave.
    EXPECT_EQ(value<Vector>("AxisA").y, tx.y);
    EXPECT_EQ(value<Vector>("AxisB").z, ty.z);
    EXPECT_EQ(value<Vector>("AxisC").x, tz.x);

    // Targets that are no variables take the values and change nothing.
    value<Vector>("Position") = {7, 7, 7};
    // Only the middle target is a variable, and it must receive the second axis although its
    // neighbours are constants.
    exec(nativeCall(229, {r(0, 0, 0), v(0, 0, 0), var("Position"), v(0, 0, 0)}));
    EXPECT_TRUE(near(value<Vector>("Position"), {0, 1, 0}));
}

TEST_F(VectorNatives, NamedRotatorNatives) {
    // These two natives are bound by name and have no number, so they are called through a
    // declared function.
    UFunction* normalize = declareNamed(objectClass, "Normalize", rotatorStruct);
    UFunction* ortho = declareNamed(objectClass, "OrthoRotation", rotatorStruct);
    // Normalize brings each part into -32768 to 32767 by whole turns: 65535 becomes -1, while
    // 32768 and 98304 both become -32768.
    EXPECT_TRUE(same(eval<Rotator>(functionCall(normalize, {r(65535, 32768, 98304)})), {-1, -32768, -32768}));
    EXPECT_TRUE(same(eval<Rotator>(functionCall(normalize, {r(-65537, 32767, 0)})), {-1, 32767, 0}));
    EXPECT_TRUE(same(eval<Rotator>(functionCall(ortho, {v(1, 0, 0), v(0, 1, 0), v(0, 0, 1)})), {0, 0, 0}));
    // A first axis pointing straight up means a pitch of a quarter turn.
    EXPECT_TRUE(
        same(eval<Rotator>(functionCall(ortho, {v(0, 0, 1), v(0, 1, 0), v(-1, 0, 0)})), {16384, 0, 0}));
    for (const Rotator turn :
         {Rotator{1000, 2000, 3000}, Rotator{-8000, 30000, -12000}, Rotator{0, -16384, 16384}}) {
        exec(nativeCall(229, {rotatorArg(turn), var("AxisA"), var("AxisB"), var("AxisC")}));
        const Rotator back = eval<Rotator>(functionCall(ortho, {var("AxisA"), var("AxisB"), var("AxisC")}));
        // The axes are floats, so the way back to integer units may be off by a little.
        EXPECT_NEAR(back.pitch, turn.pitch, 2);
        EXPECT_NEAR(back.yaw, turn.yaw, 2);
        EXPECT_NEAR(back.roll, turn.roll, 2);
    }
}

TEST_F(VectorNatives, RandomVectorsAndRotatorsFollowTheSharedSource) {
    // Holds only while the shared source starts from this same seed and nothing draws from it
    // before the first call below.
    std::mt19937 reference(12345);
    const Rotator flat = eval<Rotator>(nativeCall(320));
    EXPECT_EQ(flat.pitch, static_cast<int32_t>(reference() & 0xFFFF));
    // Pitch is drawn first, then yaw; without a roll no third number is used.
    EXPECT_EQ(flat.yaw, static_cast<int32_t>(reference() & 0xFFFF));
    EXPECT_EQ(flat.roll, 0);
    exec(nativeCall(320, {boolArg(true)}));
    // A call that wants a roll draws three numbers, so the reference skips three to stay in step.
    reference.discard(3);
    const Rotator rolled = eval<Rotator>(nativeCall(320, {boolArg(false)}));
    EXPECT_EQ(rolled.pitch, static_cast<int32_t>(reference() & 0xFFFF));
    // Skips the draw used for yaw, which is not compared here.
    reference.discard(1);
    EXPECT_EQ(rolled.roll, 0);
    // A random direction uses whole tries of three unit floats, also when its value is not wanted.
    exec(nativeCall(252));
    // Shows where the source stands after the call. The large limit keeps 30 bits of the draw, so
    // a match at a wrong position is very unlikely.
    const uint32_t next = static_cast<uint32_t>(eval<int32_t>(nativeCall(167, {intArg(0x40000000)})));
    bool afterWholeTries = false;
    for (int tries = 1; tries <= 20 && !afterWholeTries; ++tries) {
        reference.discard(3);
        // The number of tries is not known, so each multiple of three draws is tested on a copy;
        // the reference itself must not move past the position being tested.
        std::mt19937 ahead = reference;
        afterWholeTries = ahead() % 0x40000000u == next;
    }
    EXPECT_TRUE(afterWholeTries);
    for (int i = 0; i < 50; ++i) {
        const Vector direction = eval<Vector>(nativeCall(252));
        EXPECT_NEAR(
            std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z),
            1.0f, 1e-6f);
    }
}

} // namespace
} // namespace hv::test
