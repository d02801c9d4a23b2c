#include "vm/interpreter/ValueConversions.h"

#include "core/Name.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace hv::vm {
namespace {

constexpr int32_t intMin = std::numeric_limits<int32_t>::min();
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

template <typename From, typename To> To convert(uint8_t token, const From& from) {
    To to{};
    EXPECT_TRUE(convertValue(token, &from, &to)) << std::hex << int(token);
    return to;
}

TEST(Conversions, TokenRangeAndTypes) {
    uint32_t untouched = 0xDEADBEEF;
    int32_t one = 1;
    EXPECT_FALSE(convertValue(0x38, &one, &untouched));
    EXPECT_FALSE(convertValue(0x5B, &one, &untouched));
    EXPECT_EQ(untouched, 0xDEADBEEFu);
    EXPECT_FALSE(conversionTypes(0x38).has_value());
    EXPECT_FALSE(conversionTypes(0x5B).has_value());

    struct Case {
        uint8_t token;
        ValueType from, to;
    };
    using V = ValueType;
    for (Case c :
         {Case{0x39, V::Rotator, V::Vector}, Case{0x43, V::Float, V::Byte}, Case{0x47, V::Class, V::Bool},
          Case{0x4E, V::String, V::Rotator}, Case{0x50, V::Vector, V::Rotator},
          Case{0x56, V::Object, V::String}, Case{0x5A, V::String, V::Name}}) {
        auto types = conversionTypes(c.token);
        ASSERT_TRUE(types.has_value());
        EXPECT_EQ(types->from, c.from) << std::hex << int(c.token);
        EXPECT_EQ(types->to, c.to) << std::hex << int(c.token);
    }
}

TEST(Conversions, NumbersAndBools) {
    struct IntCase {
        uint8_t token;
        float from;
        int32_t expected;
    };
    // Float to int and to byte: truncation toward zero; NaN and out of range give INT_MIN.
    for (IntCase c : {IntCase{0x44, 3.7f, 3}, IntCase{0x44, -3.7f, -3}, IntCase{0x44, nan, intMin},
                      IntCase{0x44, 3e9f, intMin}, IntCase{0x44, -3e9f, intMin}, IntCase{0x44, inf, intMin},
                      IntCase{0x44, -2147483648.0f, intMin}, IntCase{0x44, 2147483520.0f, 2147483520},
                      IntCase{0x43, 300.0f, 44}, IntCase{0x43, -1.0f, 255}, IntCase{0x43, 255.9f, 255},
                      IntCase{0x43, nan, 0}}) {
        int32_t got = c.token == 0x44 ? convert<float, int32_t>(c.token, c.from)
                                      : convert<float, uint8_t>(c.token, c.from);
        EXPECT_EQ(got, c.expected) << std::hex << int(c.token) << " " << c.from;
    }

    EXPECT_EQ((convert<uint8_t, int32_t>(0x3A, 255)), 255);
    EXPECT_EQ((convert<uint8_t, uint32_t>(0x3B, 7)), 1u);
    EXPECT_EQ((convert<uint8_t, uint32_t>(0x3B, 0)), 0u);
    EXPECT_EQ((convert<uint8_t, float>(0x3C, 200)), 200.0f);
    EXPECT_EQ((convert<int32_t, uint8_t>(0x3D, 300)), 44);
    EXPECT_EQ((convert<int32_t, uint8_t>(0x3D, -1)), 255);
    EXPECT_EQ((convert<int32_t, uint32_t>(0x3E, -5)), 1u);
    EXPECT_EQ((convert<int32_t, float>(0x3F, 16777217)), 16777216.0f);
    EXPECT_EQ((convert<uint32_t, uint8_t>(0x40, 1)), 1);
    EXPECT_EQ((convert<uint32_t, int32_t>(0x41, 0)), 0);
    EXPECT_EQ((convert<uint32_t, float>(0x42, 1)), 1.0f);
    EXPECT_EQ((convert<float, uint32_t>(0x45, nan)), 1u);
    EXPECT_EQ((convert<float, uint32_t>(0x45, -0.0f)), 0u);
    EXPECT_EQ((convert<float, uint32_t>(0x45, 1e-30f)), 1u);
}

TEST(Conversions, ReferencesAndNamesToBool) {
    int dummy = 0;
    const void* some = &dummy;
    const void* none = nullptr;
    EXPECT_EQ((convert<const void*, uint32_t>(0x46, some)), 1u);
    EXPECT_EQ((convert<const void*, uint32_t>(0x46, none)), 0u);
    EXPECT_EQ((convert<const void*, uint32_t>(0x47, some)), 1u);
    EXPECT_EQ((convert<const void*, uint32_t>(0x47, none)), 0u);
    EXPECT_EQ((convert<uint32_t, uint32_t>(0x48, Name("None").index())), 0u);
    EXPECT_EQ((convert<uint32_t, uint32_t>(0x48, Name("Pawn").index())), 1u);
}

TEST(Conversions, StringsToNumbers) {
    struct Case {
        const char* text;
        int32_t asInt;
        uint8_t asByte;
        uint32_t asBool;
    };
    for (Case c : {Case{"12abc", 12, 12, 1}, Case{"abc", 0, 0, 0}, Case{"", 0, 0, 0}, Case{"TRUE", 0, 0, 1},
                   Case{"tRuE", 0, 0, 1}, Case{"true ", 0, 0, 0}, Case{"2", 2, 2, 1}, Case{"0x1", 0, 0, 0},
                   Case{"  -7", -7, 249, 1}, Case{"300", 300, 44, 1}, Case{"4294967297", 1, 1, 1},
                   Case{"4294967296", 0, 0, 0}}) {
        std::string s = c.text;
        EXPECT_EQ((convert<std::string, int32_t>(0x4A, s)), c.asInt) << c.text;
        EXPECT_EQ((convert<std::string, uint8_t>(0x49, s)), c.asByte) << c.text;
        EXPECT_EQ((convert<std::string, uint32_t>(0x4B, s)), c.asBool) << c.text;
    }

    struct FloatCase {
        const char* text;
        float expected;
    };
    for (FloatCase c : {FloatCase{"1.5e3", 1500.0f}, FloatCase{" -0.25xyz", -0.25f}, FloatCase{"x1", 0.0f},
                        FloatCase{"0.1", 0.1f}, FloatCase{"1e39", inf}}) {
        EXPECT_EQ((convert<std::string, float>(0x4C, std::string(c.text))), c.expected) << c.text;
    }
}

TEST(Conversions, StringsToVectorsAndRotators) {
    struct VectorCase {
        const char* text;
        Vector expected;
    };
    for (VectorCase c :
         {VectorCase{"1.5,2,x", {1.5f, 2.0f, 0.0f}}, VectorCase{"1, 2, -3", {1.0f, 2.0f, -3.0f}},
          VectorCase{"1 ,2,3", {1.0f, 0.0f, 0.0f}}, VectorCase{"", {}}, VectorCase{",1,2", {}}}) {
        Vector v = convert<std::string, Vector>(0x4D, std::string(c.text));
        EXPECT_EQ(v.x, c.expected.x) << c.text;
        EXPECT_EQ(v.y, c.expected.y) << c.text;
        EXPECT_EQ(v.z, c.expected.z) << c.text;
    }

    struct RotatorCase {
        const char* text;
        Rotator expected;
    };
    for (RotatorCase c : {RotatorCase{"1,-2,3", {1, -2, 3}}, RotatorCase{"100,200", {100, 200, 0}},
                          RotatorCase{"-5,x,3", {-5, 0, 0}}, RotatorCase{"1.5,2,3", {1, 0, 0}}}) {
        Rotator r = convert<std::string, Rotator>(0x4E, std::string(c.text));
        EXPECT_EQ(r.pitch, c.expected.pitch) << c.text;
        EXPECT_EQ(r.yaw, c.expected.yaw) << c.text;
        EXPECT_EQ(r.roll, c.expected.roll) << c.text;
    }
}

TEST(Conversions, RotatorToVector) {
    struct Case {
        Rotator from;
        Vector expected;
    };
    const float h = std::sqrt(0.5f);
    for (Case c : {Case{{16384, 0, 0}, {0, 0, 1}}, Case{{-16384, 0, 0}, {0, 0, -1}},
                   Case{{0, 49152, 0}, {0, -1, 0}}, Case{{0, 32768, 12345}, {-1, 0, 0}},
                   Case{{0, 65536 + 8192, 0}, {h, h, 0}}, Case{{8192, 0, 0}, {h, 0, h}}}) {
        Vector v = convert<Rotator, Vector>(0x39, c.from);
        EXPECT_NEAR(v.x, c.expected.x, 1e-6) << c.from.pitch << "," << c.from.yaw;
        EXPECT_NEAR(v.y, c.expected.y, 1e-6) << c.from.pitch << "," << c.from.yaw;
        EXPECT_NEAR(v.z, c.expected.z, 1e-6) << c.from.pitch << "," << c.from.yaw;
    }
}

TEST(Conversions, VectorToRotator) {
    struct Case {
        Vector from;
        Rotator expected;
    };
    for (Case c : {Case{{0, 0, 1}, {16384, 0, 0}}, Case{{-1, 0, 0}, {0, 32768, 0}},
                   Case{{0, -1, 0}, {0, 49152, 0}}, Case{{0, 0, -1}, {49152, 0, 0}},
                   Case{{1, 1, 0}, {0, 8192, 0}}, Case{{0, 0, 0}, {0, 0, 0}}, Case{{nan, 1, 0}, {0, 0, 0}}}) {
        Rotator r = convert<Vector, Rotator>(0x50, c.from);
        EXPECT_EQ(r.pitch, c.expected.pitch) << c.from.x << "," << c.from.y << "," << c.from.z;
        EXPECT_EQ(r.yaw, c.expected.yaw) << c.from.x << "," << c.from.y << "," << c.from.z;
        EXPECT_EQ(r.roll, 0);
    }

    EXPECT_EQ((convert<Vector, uint32_t>(0x4F, Vector{0, 0, 0})), 0u);
    EXPECT_EQ((convert<Vector, uint32_t>(0x4F, Vector{0, -0.0f, 1e-30f})), 1u);
    EXPECT_EQ((convert<Vector, uint32_t>(0x4F, Vector{0, nan, 0})), 1u);
    EXPECT_EQ((convert<Rotator, uint32_t>(0x51, Rotator{0, 0, 0})), 0u);
    EXPECT_EQ((convert<Rotator, uint32_t>(0x51, Rotator{0, 0, -1})), 1u);
}

TEST(Conversions, ValuesToText) {
    EXPECT_EQ((convert<uint8_t, std::string>(0x52, 255)), "255");
    EXPECT_EQ((convert<int32_t, std::string>(0x53, -5)), "-5");
    EXPECT_EQ((convert<int32_t, std::string>(0x53, intMin)), "-2147483648");
    EXPECT_EQ((convert<uint32_t, std::string>(0x54, 1)), "True");
    EXPECT_EQ((convert<uint32_t, std::string>(0x54, 0)), "False");
    EXPECT_EQ((convert<float, std::string>(0x55, 0.5f)), "0.500000");
    EXPECT_EQ((convert<float, std::string>(0x55, -1e-7f)), "-0.000000");
    EXPECT_EQ((convert<float, std::string>(0x55, -FLT_MAX)),
              "-340282346638528859811704183484516925440.000000");
    EXPECT_EQ((convert<float, std::string>(0x55, nan)), "nan");
    EXPECT_EQ((convert<Vector, std::string>(0x58, Vector{1, 2, 3})), "1.000000,2.000000,3.000000");
    EXPECT_EQ((convert<Rotator, std::string>(0x59, Rotator{1, -2, intMin})), "1,-2,-2147483648");
    EXPECT_EQ((convert<uint32_t, std::string>(0x57, Name("PlayerStart").index())), "PlayerStart");
    EXPECT_EQ((convert<uint32_t, std::string>(0x57, 0xFFFFFFF0u)), "None");

    // The text of a vector is made in 128 bytes: three components of 47 characters are cut to 127.
    const std::string component = "-340282346638528859811704183484516925440.000000";
    const std::string full = component + "," + component + "," + component;
    std::string cut = convert<Vector, std::string>(0x58, Vector{-FLT_MAX, -FLT_MAX, -FLT_MAX});
    EXPECT_EQ(cut.size(), 127u);
    EXPECT_EQ(cut, full.substr(0, 127));
}

TEST(Conversions, ObjectsToBoolAndText) {
    UObject* pkg = test::package("ConvPkg");
    UObject* group = test::makeObject("Group", pkg);
    UObject* object = test::makeObject("Thing", group);
    const UObject* none = nullptr;
    EXPECT_EQ((convert<const UObject*, std::string>(0x56, object)), "ConvPkg.Group.Thing");
    EXPECT_EQ((convert<const UObject*, std::string>(0x56, pkg)), "ConvPkg");
    EXPECT_EQ((convert<const UObject*, std::string>(0x56, none)), "None");

    object->pendingKill = 1; // deleted but still in memory
    EXPECT_EQ((convert<const UObject*, uint32_t>(0x46, object)), 1u);
}

TEST(Conversions, TextToName) {
    EXPECT_EQ((convert<std::string, uint32_t>(0x5A, std::string())), 0u);
    EXPECT_EQ((convert<std::string, uint32_t>(0x5A, std::string("none"))), 0u);
    uint32_t index = convert<std::string, uint32_t>(0x5A, std::string("ConvertedName"));
    EXPECT_EQ(Name::fromIndex(index).str(), "ConvertedName");
    EXPECT_EQ((convert<std::string, uint32_t>(0x5A, std::string("CONVERTEDNAME"))), index);
}

TEST(Conversions, StringTargetIsAssigned) {
    std::string target = "a previous value that is long enough to live on the heap";
    int32_t value = 42;
    ASSERT_TRUE(convertValue(0x53, &value, &target));
    EXPECT_EQ(target, "42");
}

} // namespace
} // namespace hv::vm
