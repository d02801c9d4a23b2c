// The conversion table and the cost of passing a value, against copies typed from the token list, and each
// token's types against the VM's reading of it.

#include "CompilerFixture.h"

#include "compiler/Conversions.h"
#include "core/TokenCodes.h"
#include "core/UEnum.h"
#include "vm/interpreter/ValueConversions.h"

#include <algorithm>
#include <map>
#include <memory>

namespace hv::test {
namespace {

using compiler::TypeCode;
using CompilerConversions = CompilerTest;

// Plain numbers for the type codes, used as both coordinates of the conversion table. If a code
// were renumbered in the compiler, the entries would move and the table test would fail.
enum : uint32_t { B = 1, I = 2, Bo = 3, F = 4, O = 5, N = 6, V = 11, R = 12, S = 13 };

// One expected entry: the token that turns source into target. The two flags end up as bits above
// the token byte, 0x100 for automatic and 0x200 for narrowing.
struct Row {
    uint8_t token;
    uint32_t source, target;
    bool automatic, narrowing;
};

// Keep the rows sorted by token, because a later test takes the first and the last row as the
// lowest and highest token. There is a gap at 0x46, which has no row.
const Row rows[] = {
    {0x39, R, V, false, false}, {0x3A, B, I, true, false},   {0x3B, B, Bo, false, false},
    {0x3C, B, F, true, false},  {0x3D, I, B, true, true},    {0x3E, I, Bo, false, false},
    {0x3F, I, F, true, false},  {0x40, Bo, B, false, false}, {0x41, Bo, I, false, false},
    {0x42, Bo, F, false, false}, {0x43, F, B, true, true},   {0x44, F, I, true, true},
    {0x45, F, Bo, false, false}, {0x47, O, Bo, false, false}, {0x48, N, Bo, false, false},
    {0x49, S, B, false, false}, {0x4A, S, I, false, false},  {0x4B, S, Bo, false, false},
    {0x4C, S, F, false, false}, {0x4D, S, V, false, false},  {0x4E, S, R, false, false},
    {0x4F, V, Bo, false, false}, {0x50, V, R, false, false}, {0x51, R, Bo, false, false},
    {0x52, B, S, false, false}, {0x53, I, S, false, false},  {0x54, Bo, S, false, false},
    {0x55, F, S, false, false}, {0x56, O, S, false, false},  {0x57, N, S, false, false},
    {0x58, V, S, false, false}, {0x59, R, S, false, false},
};

TEST_F(CompilerConversions, TableHoldsExactlyTheListedEntries) {
    // The key puts the target first, matching the order of the indexes in table[target][source].
    // The rows name the source first, so the two are swapped when the map is filled.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> expected;
    // Int to Byte, for example, is 0x3D + 0x100 + 0x200 = 0x33D.
    for (const Row& row : rows)
        expected[{row.target, row.source}] = row.token + (row.automatic ? 0x100u : 0u) + (row.narrowing ? 0x200u : 0u);
    const compiler::ConversionTable& table = compiler::conversionTable();
    // Codes 0 to 13 are walked in both directions, so pairs without a row are checked too. They
    // must hold 0x1000, which no row can produce: the largest possible sum here is 0x59 + 0x300 =
    // 0x359.
    for (uint32_t target = 0; target < 14; ++target) {
        for (uint32_t source = 0; source < 14; ++source) {
            auto it = expected.find({target, source});
            EXPECT_EQ(table[target][source], it == expected.end() ? 0x1000u : it->second) << target << " <- " << source;
        }
    }
    // Finished numbers check the sum built above as well as the table: 0x3A + 0x100 = 0x13A for an
    // automatic conversion, and a bare 0x39 for one that is neither automatic nor narrowing.
    EXPECT_EQ(table[I][B], 0x13Au);
    EXPECT_EQ(table[B][I], 0x33Du);
    EXPECT_EQ(table[V][R], 0x39u);
}

TEST_F(CompilerConversions, EachTokenConvertsTheTypesTheVmReadsFromIt) {
    using vm::ValueType;
    // A code may cover several VM types, as O does with Object and Class. A code used in a row
    // needs an entry here, since the lookup through at throws for a missing key.
    const std::map<uint32_t, std::vector<ValueType>> vmTypes = {
        {B, {ValueType::Byte}},   {I, {ValueType::Int}},  {Bo, {ValueType::Bool}},      {F, {ValueType::Float}},
        {O, {ValueType::Object, ValueType::Class}},       {N, {ValueType::Name}},       {S, {ValueType::String}},
        {V, {ValueType::Vector}}, {R, {ValueType::Rotator}},
    };
    auto fits = [&](uint32_t code, ValueType type) {
        const auto& list = vmTypes.at(code);
        return std::find(list.begin(), list.end(), type) != list.end();
    };
    for (const Row& row : rows) {
        auto types = vm::conversionTypes(row.token);
        // The assertion ends the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(types.has_value()) << int(row.token);
        EXPECT_TRUE(fits(row.source, types->from)) << int(row.token);
        EXPECT_TRUE(fits(row.target, types->to)) << int(row.token);
    }
    // Checking the two ends is enough to place the whole list inside the conversion range, as long
    // as the rows stay sorted.
    EXPECT_GE(rows[0].token, token::FirstConversion);
    EXPECT_LE(rows[std::size(rows) - 1].token, token::LastConversion);
}

TEST_F(CompilerConversions, CostsOfPassingAValue) {
    using compiler::makeType;
    auto type = [](TypeCode code, uint32_t flags = 0) {
        compiler::PropertyType t = makeType(code);
        t.flags = flags;
        return t;
    };
    // makeByteType is handed a bare pointer, so this local has to keep the enum alive until the
    // last case has run.
    auto colours = std::make_unique<UEnum>();
    colours->names = {Name("Red"), Name("Green")};
    UClass* child = ClassBuilder("ThingChild", thingClass, test::package("Test")).build();
    UClass* grandChild = ClassBuilder("ThingGrandChild", child, test::package("Test")).build();
    compiler::PropertyType intArray = type(TypeCode::Int);
    intArray.arrayDim = 4;
    struct Case {
        compiler::PropertyType target, source;
        int32_t cost;
    };
    // 0x7FFFFFFF, the largest int32_t, is the result where no conversion is accepted. Between
    // object types the cost grows with the distance: 0 for the same class, 2 for its child, 3 for
    // the grandchild, while a source without a class costs 1. Flag 0x800 on a Str target turns a
    // refused Int into 101. With 0x100 on the target, the source must have the same type and the
    // same flag, and an added 0x2 gets it refused.
    const Case cases[] = {
        {type(TypeCode::Byte), type(TypeCode::Int), 104},
        {type(TypeCode::Int), type(TypeCode::Byte), 101},
        {type(TypeCode::Float), type(TypeCode::Int), 103},
        {type(TypeCode::Int), type(TypeCode::Float), 104},
        {type(TypeCode::Str), type(TypeCode::Int), 0x7FFFFFFF},
        {type(TypeCode::Str, 0x800), type(TypeCode::Int), 101},
        {compiler::makeByteType(colours.get()), type(TypeCode::Int), 0x7FFFFFFF},
        {compiler::makeObjectType(thingClass, nullptr), type(TypeCode::Int), 0x7FFFFFFF},
        {intArray, type(TypeCode::Int), 0x7FFFFFFF},
        {compiler::makeObjectType(thingClass, nullptr), compiler::makeObjectType(thingClass, nullptr), 0},
        {compiler::makeObjectType(thingClass, nullptr), compiler::makeObjectType(child, nullptr), 2},
        {compiler::makeObjectType(thingClass, nullptr), compiler::makeObjectType(grandChild, nullptr), 3},
        {compiler::makeObjectType(thingClass, nullptr), compiler::makeObjectType(nullptr, nullptr), 1},
        {type(TypeCode::Int, 0x100), type(TypeCode::Int), 0x7FFFFFFF},
        {type(TypeCode::Int, 0x100), type(TypeCode::Int, 0x102), 0x7FFFFFFF},
        {type(TypeCode::Int, 0x100), type(TypeCode::Int, 0x100), 0},
        {type(TypeCode::Int, 0x100), type(TypeCode::Byte, 0x100), 0x7FFFFFFF},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(compiler::conversionCost(cases[i].target, cases[i].source), cases[i].cost) << "case " << i;
}

TEST_F(CompilerConversions, ConstantsFitTheRequiredType) {
    using compiler::makeType;
    // The constant is taken by value, so k keeps its type and value between calls and only the
    // returned copy shows the fitting.
    auto fit = [&](compiler::Token constant, compiler::PropertyType required) {
        compiler::fitConstantToType(constant, package.registry, required);
        return constant;
    };
    compiler::Token k;
    k.kind = compiler::TokenKind::Const;
    k.type = makeType(TypeCode::Int);
    k.intValue = 254;
    compiler::Token fitted = fit(k, makeType(TypeCode::Byte));
    EXPECT_EQ(fitted.type.kind, TypeCode::Byte);
    EXPECT_EQ(fitted.byteValue, 254);
    // 255 stays an Int although eight bits could hold it: 254 is the largest Int taken as a Byte.
    k.intValue = 255;
    EXPECT_EQ(fit(k, makeType(TypeCode::Byte)).type.kind, TypeCode::Int);
    k.intValue = -1;
    EXPECT_EQ(fit(k, makeType(TypeCode::Byte)).type.kind, TypeCode::Int);
    k.type = makeType(TypeCode::Float);
    k.floatValue = 3.0f;
    fitted = fit(k, makeType(TypeCode::Int));
    EXPECT_EQ(fitted.type.kind, TypeCode::Int);
    EXPECT_EQ(fitted.intValue, 3);
    // A fraction would be lost, so the constant keeps its Float type, where 3.0 just above became
    // the Int 3.
    k.floatValue = 3.5f;
    EXPECT_EQ(fit(k, makeType(TypeCode::Int)).type.kind, TypeCode::Float);
    // 3e10 is a whole number but lies beyond 2147483647, the int32_t maximum, so it is left as a
    // Float.
    k.floatValue = 3e10f;
    EXPECT_EQ(fit(k, makeType(TypeCode::Int)).type.kind, TypeCode::Float);
    k.floatValue = 200.0f;
    fitted = fit(k, makeType(TypeCode::Byte));
    EXPECT_EQ(fitted.type.kind, TypeCode::Byte);
    EXPECT_EQ(fitted.byteValue, 200);
    k.type = makeType(TypeCode::Int);
    k.intValue = 7;
    fitted = fit(k, makeType(TypeCode::Float));
    EXPECT_EQ(fitted.type.kind, TypeCode::Float);
    EXPECT_EQ(fitted.floatValue, 7.0f);
    // A constant that cannot be fitted comes back unchanged and raises no error here, so a caller
    // has to look at the type to learn whether it fitted.
    EXPECT_EQ(fit(k, makeType(TypeCode::Str)).type.kind, TypeCode::Int);
}

} // namespace
} // namespace hv::test
