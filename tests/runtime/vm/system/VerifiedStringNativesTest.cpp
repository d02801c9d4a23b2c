// The string natives run fused: each one's result, the operands read in place (a result written over its
// own operand), Mid's count left out or out of range, a text constant past the op's comparison, a native
// replaced in the registry, code changed in place and the trace give what the checked way gives.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedStrings.h"
#include "vm/natives/NativeRegistry.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t concatSpace = 168;
constexpr uint16_t less = 115;
constexpr uint16_t greater = 116;
constexpr uint16_t lessEqual = 120;
constexpr uint16_t greaterEqual = 121;
constexpr uint16_t equal = 122;
constexpr uint16_t notEqual = 123;
constexpr uint16_t alike = 124;
constexpr uint16_t mid = 127;
constexpr uint16_t left = 128;
constexpr uint16_t right = 234;
constexpr uint16_t caps = 235;
constexpr uint16_t chr = 236;
constexpr uint16_t asc = 237;

class VerifiedStringNatives : public BothWaysTest {
protected:
    VerifiedStringNatives() {
        for (const uint16_t native : {intMultiply, intAdd, length, find, asc})
            declareNative(native, K::Int);
        for (const uint16_t native : {less, greater, lessEqual, greaterEqual, equal, notEqual, alike})
            declareNative(native, K::Bool);
        for (const uint16_t native : {concat, concatSpace, mid, left, right, caps, chr})
            declareNative(native, K::Str);
        // int Words(int N)
        // {
        //     Count = Len(Mid(Label, 10)) + Len(Mid(Label, -1, 5)) + Len(Mid(Label, 2, 0x7FFFFFFF));
        //     Label = Chr(N + 64) $ "ea";
        //     L = Caps(Label $ "ab") @ Mid(Label, 1, 2);
        //     L = L $ "xy";
        //     L = Mid(L, 1);
        //     Label = Left(L, 4) $ Right(L, N) $ "\xE9 and a text past the comparison";
        //     Caps(L);
        //     return Len(L) + InStr(L, "xy") * 100 + InStr(L, "nope") * 1000 + Asc(Label) * 10000
        //         + (L < "\xE9") + (L > "EAAB") * 2 + (L <= L) * 4 + (L >= "zz") * 8 + (L == "x") * 16
        //         + (L != "x") * 32 + (L ~= Caps(L)) * 64 + InStr(L, "") * 128;
        // }
        FunctionBuilder builder(thingClass, "Words");
        builder.param(K::Int, "N").local(K::Str, "L").returns(K::Int);
        words = builder.build();
        const UProperty* l = words->findProperty(Name("L"));
        const UProperty* n = words->findProperty(Name("N"));
        const auto local = [&] { return Bytecode().local(l); };
        const auto text = [](std::string_view s) { return Bytecode().stringConst(s); };
        const auto sum = [](std::initializer_list<Bytecode> terms) {
            Bytecode total;
            for (auto term = terms.begin(); term != terms.end(); ++term)
                total = term == terms.begin() ? *term : nativeCall(intAdd, {total, *term});
            return total;
        };
        const auto times = [](const Bytecode& term, int32_t weight) {
            return nativeCall(intMultiply, {term, intArg(weight)});
        };
        Bytecode code;
        const auto assign = [&](const Bytecode& target, const Bytecode& value) {
            code.let().append(target);
            strings.push_back(code.here());
            code.append(value);
        };
        code.let().append(var("Count"));
        code.append(sum({nativeCall(length, {nativeCall(mid, {var("Label"), intArg(10)})}),
                         nativeCall(length, {nativeCall(mid, {var("Label"), intArg(-1), intArg(5)})}),
                         nativeCall(length, {nativeCall(mid, {var("Label"), intArg(2), intArg(0x7FFFFFFF)})})}));
        assign(var("Label"), nativeCall(concat, {nativeCall(chr, {nativeCall(intAdd, {Bytecode().local(n), intArg(64)})}),
                                                 text("ea")}));
        assign(local(), nativeCall(concatSpace, {nativeCall(caps, {nativeCall(concat, {var("Label"), text("ab")})}),
                                                 nativeCall(mid, {var("Label"), intArg(1), intArg(2)})}));
        assign(local(), nativeCall(concat, {local(), text("xy")}));
        assign(local(), nativeCall(mid, {local(), intArg(1)}));
        assign(var("Label"), nativeCall(concat, {nativeCall(concat, {nativeCall(left, {local(), intArg(4)}),
                                                                     nativeCall(right, {local(), Bytecode().local(n)})}),
                                                 text("\xE9 and a text past the comparison")}));
        strings.push_back(code.here());
        code.append(nativeCall(caps, {local()}));
        code.op(token::Return);
        code.append(sum({nativeCall(length, {local()}), times(nativeCall(find, {local(), text("xy")}), 100),
                         times(nativeCall(find, {local(), text("nope")}), 1000),
                         times(nativeCall(asc, {var("Label")}), 10000), nativeCall(less, {local(), text("\xE9")}),
                         times(nativeCall(greater, {local(), text("EAAB")}), 2),
                         times(nativeCall(lessEqual, {local(), local()}), 4),
                         times(nativeCall(greaterEqual, {local(), text("zz")}), 8),
                         times(nativeCall(equal, {local(), text("x")}), 16),
                         times(nativeCall(notEqual, {local(), text("x")}), 32),
                         times(nativeCall(alike, {local(), nativeCall(caps, {local()})}), 64),
                         times(nativeCall(find, {local(), text("")}), 128)}));
        code.end();
        words->code = code.bytes();
    }

    // Words(n) on both ways, each from the same Label; the two must agree, Label and Count too.
    Outcome both(int32_t n) {
        std::vector<std::string> labels;
        std::vector<int32_t> counts;
        const auto run = [&](bool verified) {
            value<std::string>("Label") = std::string(70000, 'q');
            value<int32_t>("Count") = 0;
            const Outcome outcome = runCall(words, n, verified);
            labels.push_back(value<std::string>("Label"));
            counts.push_back(value<int32_t>("Count"));
            return outcome;
        };
        const Outcome checked = run(false);
        const Outcome verified = run(true);
        EXPECT_EQ(verified, checked);
        EXPECT_EQ(labels[1], labels[0]);
        EXPECT_EQ(counts[1], counts[0]);
        return verified;
    }

    VerifiedHandler opAt(size_t offset) {
        const PreparedCode* prepared = vm::preparedCode(words);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
    }

    UFunction* words = nullptr;
    std::vector<size_t> strings;
    const NativeFunction systemConcat = vmGlobals().natives[concat];
};

// Worked out by hand for N = 20: Count = 65535 (Mid's count left out) + 0 (a negative start) + 69998 (a
// count that carries past the int range reaches the end). Label = "Tea", L = "TEAAB ea", then "TEAAB eaxy",
// then "EAAB eaxy"; Label = "EAAB" + "EAAB eaxy" + the text. The return: Len 9, InStr "xy" 7, "nope" -1,
// Asc 'E' 69; "EAAB eaxy" is below "\xE9" (bytes compare unsigned), above "EAAB", <= itself, not >= "zz",
// not == "x", != "x", ~= its capitals, and holds "" at 0.
TEST_F(VerifiedStringNatives, StringNativesGiveTheCheckedValues) {
    EXPECT_EQ(both(20).value, 9 + 700 - 1000 + 690000 + 1 + 2 + 4 + 32 + 64);
    EXPECT_EQ(value<int32_t>("Count"), 65535 + 69998);
    EXPECT_EQ(value<std::string>("Label"), "EAABEAAB eaxy\xE9 and a text past the comparison");
    for (const size_t offset : strings)
        EXPECT_EQ(opAt(offset), verified::fusedString) << offset;

    // A start past the text: Right gives it whole, Chr of 64 + 300 is "?" (above 255).
    both(300);
}

TEST_F(VerifiedStringNatives, AReplacedNativeChangedCodeAndTheTraceRunAsTheCheckedWay) {
    // $ replaced by @ in the registry: both ways run the replacement.
    registerNative(concat, vmGlobals().natives[concatSpace]);
    both(20);
    registerNative(concat, systemConcat);

    // "xy" of `L $ "xy"` changed to "xz", and a byte of the text past the comparison, after the code was
    // verified.
    both(20);
    std::vector<uint8_t>& code = words->code;
    code[strings[2] + 1 + 5 + 2] = 'z';
    const std::vector<uint8_t> past = {0xE9, ' ', 'a', 'n', 'd'};
    const auto at = std::search(code.begin(), code.end(), past.begin(), past.end());
    ASSERT_NE(at, code.end());
    at[1] = '!';
    EXPECT_EQ(both(20).value, 9 - 100 - 1000 + 690000 + 1 + 2 + 4 + 32 + 64);
    EXPECT_EQ(value<std::string>("Label"), "EAABEAAB eaxz\xE9!and a text past the comparison");

    // The trace prints every native both ways.
    const int8_t trace = vm::traceSwitch;
    vm::traceSwitch = 1;
    const Outcome traced = both(20);
    vm::traceSwitch = trace;
    EXPECT_NE(traced.printed.find("native"), std::string::npos) << traced.printed;
}

} // namespace
} // namespace hv::test
