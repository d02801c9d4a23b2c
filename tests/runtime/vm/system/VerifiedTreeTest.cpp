// Operator trees run as flat steps: word trees and rotator trees give the values, warnings and faults of the
// checked way, leave the frame's lvalue where it leaves it (an out parameter is written back to the last
// variable the argument names), wrap around as the natives do, and step aside for a replaced native, another
// holder, an index out of bounds and a tree too large to lay out.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/Vector.h"
#include "package/ObjectSystem.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedRotators.h"
#include "vm/fast/VerifiedWordTrees.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t rotatorEqual = 142;
constexpr uint16_t rotatorNotEqual = 203;
constexpr uint16_t rotatorScale = 287;
constexpr uint16_t rotatorScaleLeft = 288;
constexpr uint16_t rotatorDivide = 289;
constexpr uint16_t rotatorAdd = 316;
constexpr uint16_t rotatorSubtract = 317;
constexpr uint16_t rotatorAddAssign = 318;
constexpr uint16_t rotatorSubtractAssign = 319;
// A token and the object index of its function or property.
constexpr size_t callHead = 1 + sizeof(uint32_t);

class VerifiedTree : public BothWaysTest {
protected:
    VerifiedTree() {
        for (const uint16_t native : {intMultiply, intAdd, intSubtract})
            declareNative(native, K::Int);
        declareNative(floatAdd, K::Float);
        declareNative(floatLess, K::Bool);
        declareNative(rotatorEqual, K::Bool);
        declareNative(rotatorNotEqual, K::Bool);
        for (const uint16_t native : {rotatorScale, rotatorScaleLeft, rotatorDivide, rotatorAdd,
                                      rotatorSubtract, rotatorAddAssign, rotatorSubtractAssign}) {
            FunctionBuilder function(objectClass, "Native" + std::to_string(native));
            function.functionFlags(FunctionFlags::Native)
                .nativeIndex(native)
                .structProperty("ReturnValue", rotatorStruct)
                .flags(PropertyFlags::Parameter | PropertyFlags::ReturnValue);
            function.build();
        }
    }

    // The function on both ways, each from the same variables; the two must agree, Thing's variables too.
    Outcome both(UFunction* function, int32_t n) {
        std::vector<std::vector<int32_t>> ends;
        const auto run = [&](bool verified) {
            for (UObject* holder : holders) {
                valueOf<int32_t>(holder, "Count") = 3;
                for (int32_t index = 0; index < 4; ++index)
                    valueOf<int32_t>(holder, "Numbers", index) = 10 * (index + 1);
                valueOf<Rotator>(holder, "Turn") = turn;
            }
            const Outcome outcome = runCall(function, n, verified);
            const Rotator& t = value<Rotator>("Turn");
            ends.push_back({value<int32_t>("Count"), value<int32_t>("Numbers", 0),
                            value<int32_t>("Numbers", 1), value<int32_t>("Numbers", 2),
                            value<int32_t>("Numbers", 3), t.pitch, t.yaw, t.roll});
            return outcome;
        };
        const Outcome checked = run(false);
        const Outcome verified = run(true);
        EXPECT_EQ(verified, checked);
        EXPECT_EQ(ends[1], ends[0]);
        return verified;
    }

    const VerifiedOp* opAt(const UFunction* function, size_t offset) {
        const PreparedCode* prepared = vm::preparedCode(function);
        return prepared && prepared->verified ? &prepared->verified->ops[offset] : nullptr;
    }

    const UProperty* yaw() const { return rotatorStruct->findProperty(Name("Yaw")); }

    Rotator turn{100, -200, 300};
    std::vector<UObject*> holders{thing};
};

// void Twice(out int X) { X = X * 2; }, called with word trees whose last variable is a local, an element, an
// instance variable and a member of a struct local: each is doubled where the checked way doubles it.
TEST_F(VerifiedTree, AnOutParameterTakesTheLastVariableOfAWordTree) {
    FunctionBuilder twiceBuilder(thingClass, "Twice");
    twiceBuilder.outParam(K::Int, "X");
    UFunction* twice = twiceBuilder.build();
    const UProperty* x = twice->findProperty(Name("X"));
    twice->code = Bytecode().let().local(x).native(intMultiply).local(x).intConst(2).end().bytes();

    // int Trees(int N)
    // {
    //     A = N; R.Yaw = 1;
    //     Twice(A + 5); Twice(7 + Numbers[N]); Twice(A * 2 - Count); Twice(A - R.Yaw); Twice(R.Yaw - A * 3);
    //     return A * 1000 + R.Yaw;
    // }
    FunctionBuilder builder(thingClass, "Trees");
    builder.param(K::Int, "N").local(K::Int, "A").structProperty("R", rotatorStruct).returns(K::Int);
    UFunction* trees = builder.build();
    const UProperty* n = trees->findProperty(Name("N"));
    const UProperty* a = trees->findProperty(Name("A"));
    const UProperty* r = trees->findProperty(Name("R"));
    const auto member = [&] { return Bytecode().member(yaw()).local(r); };
    Bytecode code;
    code.let().local(a).local(n);
    code.let().append(member()).intConst(1);
    std::vector<size_t> arguments;
    const auto call = [&](const Bytecode& argument) {
        arguments.push_back(code.here() + callHead);
        code.append(functionCall(twice, {argument}));
    };
    call(nativeCall(intAdd, {Bytecode().local(a), intArg(5)}));
    call(nativeCall(intAdd, {intArg(7), Bytecode().element().local(n).instance(field("Numbers"))}));
    call(nativeCall(intSubtract, {nativeCall(intMultiply, {Bytecode().local(a), intArg(2)}), var("Count")}));
    call(nativeCall(intSubtract, {Bytecode().local(a), member()}));
    call(nativeCall(intSubtract, {member(), nativeCall(intMultiply, {Bytecode().local(a), intArg(3)})}));
    code.op(token::Return).native(intAdd).native(intMultiply).local(a).intConst(1000).end();
    code.append(member()).end();
    trees->code = code.bytes();

    // N = 1: A = 2 * 6 = 12, Numbers[1] = 2 * 27 = 54, Count = 2 * (24 - 3) = 42, R.Yaw = 2 * (12 - 1) = 22,
    // A = 2 * (22 - 36) = -28.
    const Outcome outcome = both(trees, 1);
    EXPECT_EQ(outcome.value, -28 * 1000 + 22);
    EXPECT_EQ(value<int32_t>("Numbers", 1), 54);
    EXPECT_EQ(value<int32_t>("Count"), 42);
    for (const size_t at : arguments) {
        const VerifiedOp* op = opAt(trees, at);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->run == verified::fusedBinary && op->wordTree) << at;
    }
    // Past the end: Numbers[3] is read and doubled, with the checked way's warning.
    const Outcome past = both(trees, 4);
    EXPECT_NE(past.printed.find("array index out of bounds 4/4"), std::string::npos) << past.printed;
}

// Each step of a word tree runs code of its own for its operator and the kinds of its two operands: every
// pair of kinds it has code for gives the checked value, past the end of an array too, and with a native
// replaced.
TEST_F(VerifiedTree, EveryPairOfOperandKindsGivesTheCheckedValue) {
    // int Kinds(int N)
    // {
    //     A = N; R.Yaw = 3;
    //     S = (A + 5) * 3 + R.Yaw;     // locals and constants; a slot and a member of a struct local
    //     S = R.Yaw - S;                // a member and a local
    //     S = Numbers[N] + S * 2;       // an element and a slot
    //     S = S - Numbers[N];           // a local and an element
    //     S = Count * Numbers[N] + S;   // an instance variable and an element
    //     S = R.Yaw + Count - S;        // a member and an instance variable
    //     if (float(A) + 0.5 < 3.0)     // an int local as float and a constant
    //         S = S + 100;
    //     if (1.0 + float(A) < 3.0)     // a constant and an int local as float
    //         S = S + 1000;
    //     if (float(A) + float(A) < 5.0) // two int locals as floats
    //         S = S + 10000;
    //     return S;
    // }
    FunctionBuilder builder(thingClass, "Kinds");
    builder.param(K::Int, "N")
        .local(K::Int, "A")
        .local(K::Int, "S")
        .structProperty("R", rotatorStruct)
        .returns(K::Int);
    UFunction* kinds = builder.build();
    const UProperty* n = kinds->findProperty(Name("N"));
    const UProperty* a = kinds->findProperty(Name("A"));
    const UProperty* sum = kinds->findProperty(Name("S"));
    const UProperty* r = kinds->findProperty(Name("R"));
    const auto local = [](const UProperty* p) { return Bytecode().local(p); };
    const auto member = [&] { return Bytecode().member(yaw()).local(r); };
    const auto element = [&] { return Bytecode().element().local(n).instance(field("Numbers")); };
    const auto asFloat = [&] { return Bytecode().op(intToFloat).local(a); };
    Bytecode code;
    code.let().local(a).local(n);
    code.let().append(member()).intConst(3);
    std::vector<size_t> trees;
    const auto assign = [&](const Bytecode& tree) {
        code.let().local(sum);
        trees.push_back(code.here());
        code.append(tree);
    };
    assign(nativeCall(
        intAdd, {nativeCall(intMultiply, {nativeCall(intAdd, {local(a), intArg(5)}), intArg(3)}), member()}));
    assign(nativeCall(intSubtract, {member(), local(sum)}));
    assign(nativeCall(intAdd, {element(), nativeCall(intMultiply, {local(sum), intArg(2)})}));
    assign(nativeCall(intSubtract, {local(sum), element()}));
    assign(nativeCall(intAdd, {nativeCall(intMultiply, {var("Count"), element()}), local(sum)}));
    assign(nativeCall(intSubtract, {nativeCall(intAdd, {member(), var("Count")}), local(sum)}));
    const auto test = [&](const Bytecode& condition, int32_t add) {
        code.op(token::JumpIfNot);
        const size_t skip = code.hole();
        trees.push_back(code.here());
        code.append(condition);
        code.let().local(sum).append(nativeCall(intAdd, {local(sum), intArg(add)}));
        code.patch(skip, static_cast<uint16_t>(code.here()));
    };
    const auto less = [](const Bytecode& sum, float bound) {
        return nativeCall(floatLess, {sum, Bytecode().floatConst(bound)});
    };
    test(less(nativeCall(floatAdd, {asFloat(), Bytecode().floatConst(0.5f)}), 3.0f), 100);
    test(less(nativeCall(floatAdd, {Bytecode().floatConst(1.0f), asFloat()}), 3.0f), 1000);
    test(less(nativeCall(floatAdd, {asFloat(), asFloat()}), 5.0f), 10000);
    code.op(token::Return).local(sum);
    kinds->code = code.bytes();

    // N = 1: S = 21, -18, 20 - 36 = -16, -36, 3 * 20 - 36 = 24, 6 - 24 = -18; 1.5 < 3, 2 < 3, 2 < 5.
    EXPECT_EQ(both(kinds, 1).value, -18 + 100 + 1000 + 10000);
    // N = 3: S = 27, -24, 40 - 48 = -8, -48, 120 - 48 = 72, 6 - 72 = -66; not 3.5 < 3, 4 < 3 or 6 < 5.
    EXPECT_EQ(both(kinds, 3).value, -66);
    for (const size_t at : trees) {
        const VerifiedOp* op = opAt(kinds, at);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->run == verified::fusedBinary && op->wordTree) << at;
    }
    // Past the end of Numbers and before its start, with the checked way's warnings.
    EXPECT_NE(both(kinds, 4).printed.find("array index out of bounds 4/4"), std::string::npos);
    EXPECT_NE(both(kinds, -1).printed.find("array index out of bounds -1/4"), std::string::npos);

    // A native of a step replaced by another: both ways run the replacement.
    const NativeFunction multiply = vmGlobals().natives[intMultiply];
    registerNative(intMultiply, vmGlobals().natives[intAdd]);
    both(kinds, 1);
    registerNative(intMultiply, multiply);
    EXPECT_EQ(both(kinds, 1).value, -18 + 100 + 1000 + 10000);
}

// A sum of 34 locals is too large to lay out whole: the operators near its leaves are laid out, the rest run
// through their handlers, and the value is the checked one.
TEST_F(VerifiedTree, ATreeTooLargeToLayOutGivesTheCheckedValue) {
    FunctionBuilder builder(thingClass, "Sum");
    builder.param(K::Int, "N").returns(K::Int);
    UFunction* sum = builder.build();
    const UProperty* n = sum->findProperty(Name("N"));
    // return N + (N + (N + ... (N + N))) with 33 operators, the innermost first in the code's depth.
    constexpr int operators = 33;
    Bytecode code;
    code.op(token::Return);
    const size_t outer = code.here();
    for (int i = 0; i < operators; ++i)
        code.native(intAdd).local(n);
    code.local(n);
    for (int i = 0; i < operators; ++i)
        code.end();
    sum->code = code.bytes();
    EXPECT_EQ(both(sum, 3).value, 3 * (operators + 1));
    EXPECT_EQ(both(sum, INT32_MAX).value,
              static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) * (operators + 1)));
    // Each operator is its token and its first operand, a local, ahead of the one it holds.
    const VerifiedOp* root = opAt(sum, outer);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->run, verified::fusedBinary);
    EXPECT_FALSE(root->wordTree);
    const VerifiedOp* largest = opAt(sum, outer + (operators - verified::maxWordSteps) * (1 + callHead));
    ASSERT_NE(largest, nullptr);
    EXPECT_TRUE(largest->wordTree);
    EXPECT_EQ(largest->tree().wordStepCount, verified::maxWordSteps);
}

// Rotator operators nested in rotator operators, on locals, an instance variable and an int local as float,
// compared, changed in place and passed to an out parameter; the sums wrap around.
TEST_F(VerifiedTree, RotatorTreesGiveTheCheckedValues) {
    // int Spins(int N)
    // {
    //     D = Turn * 0.5;
    //     R = (Turn + D) * float(N) - D;
    //     Turn += (R - D) / 2.0;
    //     R -= 2.0 * (D + R);
    //     return (R + D == Turn) + ((Turn - R) != D) * 2 + R.Yaw + Turn.Pitch;
    // }
    FunctionBuilder builder(thingClass, "Spins");
    builder.param(K::Int, "N")
        .structProperty("R", rotatorStruct)
        .structProperty("D", rotatorStruct)
        .returns(K::Int);
    UFunction* spins = builder.build();
    const UProperty* r = spins->findProperty(Name("R"));
    const UProperty* d = spins->findProperty(Name("D"));
    const auto local = [](const UProperty* p) { return Bytecode().local(p); };
    Bytecode code;
    code.let().local(d).append(nativeCall(rotatorScale, {var("Turn"), Bytecode().floatConst(0.5f)}));
    std::vector<size_t> trees;
    trees.push_back(code.here() + 1 + callHead);
    code.let().local(r).append(nativeCall(
        rotatorSubtract,
        {nativeCall(rotatorScale, {nativeCall(rotatorAdd, {var("Turn"), local(d)}),
                                   Bytecode().op(intToFloat).local(spins->findProperty(Name("N")))}),
         local(d)}));
    trees.push_back(code.here());
    code.append(
        nativeCall(rotatorAddAssign,
                   {var("Turn"), nativeCall(rotatorDivide, {nativeCall(rotatorSubtract, {local(r), local(d)}),
                                                            Bytecode().floatConst(2.0f)})}));
    trees.push_back(code.here());
    code.append(
        nativeCall(rotatorSubtractAssign,
                   {local(r), nativeCall(rotatorScaleLeft, {Bytecode().floatConst(2.0f),
                                                            nativeCall(rotatorAdd, {local(d), local(r)})})}));
    code.op(token::Return).native(intAdd).native(intAdd).native(intAdd);
    trees.push_back(code.here());
    code.append(nativeCall(rotatorEqual, {nativeCall(rotatorAdd, {local(r), local(d)}), var("Turn")}));
    code.native(intMultiply);
    trees.push_back(code.here());
    code.append(
        nativeCall(rotatorNotEqual, {nativeCall(rotatorSubtract, {var("Turn"), local(r)}), local(d)}));
    code.intConst(2).end().end();
    code.member(yaw()).local(r).end();
    code.member(rotatorStruct->findProperty(Name("Pitch"))).instance(field("Turn")).end();
    spins->code = code.bytes();

    // N = 2, Turn = (100, -200, 300): D = (50, -100, 150); R = (150, -300, 450) * 2 - D = (250, -500, 750);
    // Turn += (200, -400, 600) / 2 = (200, -400, 600); R -= 2 * (300, -600, 900) = (-350, 700, -1050);
    // R + D = (-300, 600, -900), not Turn; Turn - R = (550, -1100, 1650), not D: 2 + 700 + 200.
    EXPECT_EQ(both(spins, 2).value, 2 + 700 + 200);
    EXPECT_EQ(value<Rotator>("Turn").yaw, -400);
    for (const size_t at : trees) {
        const VerifiedOp* op = opAt(spins, at);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->run == verified::fusedRotator && op->holds(OpPayload::Tree)) << at;
    }

    // Sums past the int range wrap around as the natives' do.
    turn = {INT32_MAX - 10, INT32_MIN + 10, 7};
    both(spins, 3);
    turn = {100, -200, 300};

    // A nested operator's native replaced by another: both ways run the replacement.
    const NativeFunction add = vmGlobals().natives[rotatorAdd];
    registerNative(rotatorAdd, vmGlobals().natives[rotatorSubtract]);
    both(spins, 2);
    registerNative(rotatorAdd, add);
    EXPECT_EQ(both(spins, 2).value, 2 + 700 + 200);

    // Run through a context on a child of Thing, whose Turn lies where Thing's does. N = 1: D = (50, -100,
    // 150); R = (100, -200, 300); Turn += (25, -50, 75); R -= (300, -600, 900) = (-200, 400, -600): 2 + 400 +
    // 125.
    ClassBuilder childBuilder("ThingChild", thingClass, thingClass->outer);
    UClass* childClass = childBuilder.build();
    UObject* child = makeObject<UObject>("Child0", thingClass->outer, childClass);
    child->allocatePropertyBlock(childClass->size);
    childClass->initStruct(child->propertyBlock);
    FunctionBuilder otherBuilder(thingClass, "SpinsOther");
    otherBuilder.param(K::Int, "N").returns(K::Int);
    UFunction* onOther = otherBuilder.build();
    onOther->code = Bytecode()
                        .op(token::Return)
                        .context(Bytecode().instance(field("Other")),
                                 functionCall(spins, {Bytecode().local(onOther->findProperty(Name("N")))}))
                        .bytes();
    holders.push_back(child);
    value<UObject*>("Other") = child;
    EXPECT_EQ(both(onOther, 1).value, 2 + 400 + 125);
    EXPECT_EQ(valueOf<Rotator>(child, "Turn").pitch, 125);
}

// A rotator changed in place by itself, its value kept, and by a tree that reads it: each component is read
// before it is written.
TEST_F(VerifiedTree, ARotatorChangedInPlaceByItselfGivesTheCheckedValue) {
    // int Doubles(int N) { R = Turn; D = (R += R); Turn -= Turn + R; return R.Yaw + D.Pitch + Turn.Roll * N;
    // }
    FunctionBuilder builder(thingClass, "Doubles");
    builder.param(K::Int, "N")
        .structProperty("R", rotatorStruct)
        .structProperty("D", rotatorStruct)
        .returns(K::Int);
    UFunction* doubles = builder.build();
    const UProperty* r = doubles->findProperty(Name("R"));
    const UProperty* d = doubles->findProperty(Name("D"));
    const auto local = [](const UProperty* p) { return Bytecode().local(p); };
    Bytecode code;
    code.let().local(r).append(var("Turn"));
    code.let().local(d);
    std::vector<size_t> trees{code.here()};
    code.append(nativeCall(rotatorAddAssign, {local(r), local(r)}));
    trees.push_back(code.here());
    code.append(
        nativeCall(rotatorSubtractAssign, {var("Turn"), nativeCall(rotatorAdd, {var("Turn"), local(r)})}));
    code.op(token::Return).native(intAdd).native(intAdd);
    code.member(yaw()).local(r);
    code.member(rotatorStruct->findProperty(Name("Pitch"))).local(d).end();
    code.native(intMultiply).member(rotatorStruct->findProperty(Name("Roll"))).instance(field("Turn"));
    code.local(doubles->findProperty(Name("N"))).end().end();
    doubles->code = code.bytes();

    // R = D = (200, -400, 600); Turn = Turn - (Turn + R) = (-200, 400, -600).
    EXPECT_EQ(both(doubles, 2).value, -400 + 200 - 600 * 2);
    EXPECT_EQ(value<Rotator>("Turn").yaw, 400);
    for (const size_t at : trees) {
        const VerifiedOp* op = opAt(doubles, at);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->run == verified::fusedRotator && op->holds(OpPayload::Tree)) << at;
    }
}

// void Nudge(out rotator X) { X = X * 2.0; }, called with rotator trees whose last variable is a local and an
// instance variable: each is doubled where the checked way doubles it.
TEST_F(VerifiedTree, AnOutParameterTakesTheLastVariableOfARotatorTree) {
    FunctionBuilder nudgeBuilder(thingClass, "Nudge");
    nudgeBuilder.structProperty("X", rotatorStruct)
        .flags(PropertyFlags::Parameter | PropertyFlags::OutParameter);
    UFunction* nudge = nudgeBuilder.build();
    const UProperty* x = nudge->findProperty(Name("X"));
    nudge->code = Bytecode()
                      .let()
                      .local(x)
                      .append(nativeCall(rotatorScale, {Bytecode().local(x), Bytecode().floatConst(2.0f)}))
                      .bytes();
    // int Nudges(int N) { D = Turn; Nudge((Turn + D) * 3.0); Nudge(2.0 * (D - Turn)); return D.Yaw +
    // Turn.Yaw; }
    FunctionBuilder builder(thingClass, "Nudges");
    builder.param(K::Int, "N").structProperty("D", rotatorStruct).returns(K::Int);
    UFunction* nudges = builder.build();
    const UProperty* d = nudges->findProperty(Name("D"));
    Bytecode code;
    code.let().local(d).append(var("Turn"));
    const size_t first = code.here() + callHead;
    code.append(functionCall(
        nudge, {nativeCall(rotatorScale, {nativeCall(rotatorAdd, {var("Turn"), Bytecode().local(d)}),
                                          Bytecode().floatConst(3.0f)})}));
    const size_t second = code.here() + callHead;
    code.append(functionCall(
        nudge,
        {nativeCall(rotatorScaleLeft, {Bytecode().floatConst(2.0f),
                                       nativeCall(rotatorSubtract, {Bytecode().local(d), var("Turn")})})}));
    code.op(token::Return).native(intAdd).member(yaw()).local(d).member(yaw()).instance(field("Turn")).end();
    nudges->code = code.bytes();
    // D = Turn = (100, -200, 300); D = 2 * 3 * (200, -400, 600); Turn = 2 * 2 * (D - Turn) = 4 * (1100, ...).
    const Outcome outcome = both(nudges, 0);
    EXPECT_EQ(outcome.value, 6 * -400 + 4 * (6 * -400 + 200));
    for (const size_t at : {first, second}) {
        const VerifiedOp* op = opAt(nudges, at);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->run == verified::fusedRotator && op->holds(OpPayload::Tree)) << at;
    }
}

} // namespace
} // namespace hv::test
