// Verified storage: instance and default variables and the elements of fixed arrays, read and assigned on
// the fast path, give the values, warnings and faults of the checked way, whichever object holds them.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/Vector.h"
#include "package/ObjectSystem.h"
#include "vm/VmGlobals.h"
#include "vm/calls/ScriptCall.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

class VerifiedStorage : public BothWaysTest {
protected:
    VerifiedStorage() {
        declareNative(intAdd, K::Int);
        declareNative(intLess, K::Bool);
        declareNative(intPreIncrement, K::Int);
        declareNative(intAddAssign, K::Int);
        // int Fill(int N)
        // {
        //     for (I = 0; I < N; ++I) { Numbers[I] = Numbers[I] + I; Count = Count + Numbers[I]; T += Numbers[I]; }
        //     Count = Count + Numbers[-1];
        //     return Count + Default.Count + T;
        // }
        FunctionBuilder builder(thingClass, "Fill");
        builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "T").returns(K::Int);
        fill = builder.build();
        const UProperty* i = fill->findProperty(Name("I"));
        const UProperty* count = field("Count");
        const auto element = [&](Bytecode& code, const Bytecode& index) {
            code.element().append(index).instance(field("Numbers"));
        };
        Bytecode code;
        code.let().local(i).intConst(0);
        const auto top = static_cast<uint16_t>(code.here());
        code.op(token::JumpIfNot);
        const size_t exit = code.hole();
        code.native(intLess).local(i).local(fill->findProperty(Name("N"))).end();
        elementAssignment = code.here();
        code.let();
        element(code, Bytecode().local(i));
        code.native(intAdd);
        element(code, Bytecode().local(i));
        code.local(i).end();
        memberAssignment = code.here();
        code.let().instance(count).native(intAdd).instance(count);
        element(code, Bytecode().local(i));
        code.end();
        const UProperty* t = fill->findProperty(Name("T"));
        stepByElement = code.here();
        code.native(intAddAssign).local(t);
        element(code, Bytecode().local(i));
        code.end();
        code.native(intPreIncrement).local(i).end();
        code.op(token::Jump).u16(top);
        code.patch(exit, static_cast<uint16_t>(code.here()));
        code.let().instance(count).native(intAdd).instance(count);
        element(code, Bytecode().intConst(-1));
        code.end();
        code.op(token::Return).native(intAdd).native(intAdd).instance(count).defaults(count).end().local(t).end();
        fill->code = code.bytes();
        valueOf<int32_t>(thingClass->defaultObject.get(), "Count") = 100;
    }

    // Fill(n) (or the function) on both ways, each from Count = 0 and Numbers = {10, 0, 0, 0} in every
    // holder; the two must agree.
    Outcome both(int32_t n, UFunction* function = nullptr) {
        const auto run = [&](bool verified) {
            for (UObject* holder : holders) {
                valueOf<int32_t>(holder, "Count") = 0;
                for (int32_t index = 0; index < 4; ++index)
                    valueOf<int32_t>(holder, "Numbers", index) = index == 0 ? 10 : 0;
            }
            return runCall(function ? function : fill, n, verified);
        };
        const Outcome checked = run(false);
        const Outcome verified = run(true);
        EXPECT_EQ(verified, checked);
        return verified;
    }

    VerifiedHandler opAt(const UFunction* function, size_t offset) {
        const hv::PreparedCode* prepared = vm::preparedCode(function);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
    }

    // int Turns(int N) { for (I = 0; I < N; ++I) { T = T + Bump(I + 1); T = T + Other.Bump(I); } return T; },
    // with int Bump(int N) { Count = Count + N; Numbers[1] = Numbers[1] + Count; return Numbers[1]; }: one
    // function's member and element statements on Thing and on Other in turn, with no foreign run between.
    UFunction* buildTurns() {
        FunctionBuilder bumpBuilder(thingClass, "Bump");
        bumpBuilder.param(K::Int, "N").returns(K::Int);
        UFunction* bump = bumpBuilder.build();
        const UProperty* count = field("Count");
        const auto second = [&](Bytecode& code) { code.element().intConst(1).instance(field("Numbers")); };
        Bytecode bumpCode;
        bumpCode.let().instance(count).native(intAdd).instance(count).local(bump->findProperty(Name("N"))).end();
        bumpCode.let();
        second(bumpCode);
        bumpCode.native(intAdd);
        second(bumpCode);
        bumpCode.instance(count).end();
        bumpCode.op(token::Return);
        second(bumpCode);
        bump->code = bumpCode.bytes();

        FunctionBuilder builder(thingClass, "Turns");
        builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "T").returns(K::Int);
        UFunction* turns = builder.build();
        const UProperty* i = turns->findProperty(Name("I"));
        const UProperty* t = turns->findProperty(Name("T"));
        Bytecode code;
        code.let().local(i).intConst(0);
        const auto top = static_cast<uint16_t>(code.here());
        code.op(token::JumpIfNot);
        const size_t exit = code.hole();
        code.native(intLess).local(i).local(turns->findProperty(Name("N"))).end();
        code.let().local(t).native(intAdd).local(t);
        code.append(functionCall(bump, {Bytecode().native(intAdd).local(i).intConst(1).end()}));
        code.end();
        code.let().local(t).native(intAdd).local(t);
        code.context(Bytecode().instance(field("Other")), functionCall(bump, {Bytecode().local(i)}));
        code.end();
        code.native(intPreIncrement).local(i).end();
        code.op(token::Jump).u16(top);
        code.patch(exit, static_cast<uint16_t>(code.here()));
        code.op(token::Return).local(t);
        turns->code = code.bytes();
        return turns;
    }

    std::vector<UObject*> holders{thing};
    UFunction* fill = nullptr;
    size_t elementAssignment = 0;
    size_t memberAssignment = 0;
    size_t stepByElement = 0;
};

// The sums worked out by hand: past the last element an index reads and writes Numbers[3], before the
// first Numbers[0], each with a warning. T sums what Count sums in the loop.
TEST_F(VerifiedStorage, ElementsAndMembersGiveTheCheckedValuesAndWarnings) {
    const std::string warning = "array index out of bounds";
    const Outcome inside = both(3);
    EXPECT_EQ(inside.value, 10 + 1 + 2 + 10 + 100 + 13);
    EXPECT_NE(inside.printed.find(warning + " -1/4"), std::string::npos) << inside.printed;
    EXPECT_EQ(opAt(fill, elementAssignment), verified::storageAssignment);
    EXPECT_EQ(opAt(fill, memberAssignment), verified::storageAssignment);
    EXPECT_EQ(opAt(fill, elementAssignment + 1), verified::arrayElement);
    EXPECT_EQ(opAt(fill, stepByElement), verified::fusedStep);
    // T += Numbers[I] reads its element in place, the bounds warned of by the element's own handler.
    EXPECT_TRUE(vm::preparedCode(fill)->verified->ops[stepByElement].wordTree);

    // I = 3, 4, 5 all add to Numbers[3]: 3, then 7, then 12.
    const Outcome past = both(6);
    EXPECT_EQ(past.value, 10 + 1 + 2 + 3 + 7 + 12 + 10 + 100 + 35);
    EXPECT_NE(past.printed.find(warning + " 5/4"), std::string::npos) << past.printed;
}

// Fill run on other objects through a context: an object of a class that extends Thing holds the same
// variables; one of a class that does not faults on both ways.
TEST_F(VerifiedStorage, OtherHoldersGiveTheCheckedOutcome) {
    ClassBuilder childBuilder("ThingChild", thingClass, thingClass->outer);
    UClass* childClass = childBuilder.build();
    UObject* child = makeObject<UObject>("Child0", thingClass->outer, childClass);
    child->allocatePropertyBlock(childClass->size);
    childClass->initStruct(child->propertyBlock);
    UObject* stranger = makeObject<UObject>("Stranger0", thingClass->outer, objectClass);
    stranger->allocatePropertyBlock(objectClass->size);
    objectClass->initStruct(stranger->propertyBlock);

    // int Other(int N) { return Other.Fill(N); }
    FunctionBuilder builder(thingClass, "OnOther");
    builder.param(K::Int, "N").returns(K::Int);
    UFunction* onOther = builder.build();
    onOther->code = Bytecode()
                        .op(token::Return)
                        .context(Bytecode().instance(field("Other")),
                                 functionCall(fill, {Bytecode().local(onOther->findProperty(Name("N")))}))
                        .bytes();
    valueOf<int32_t>(childClass->defaultObject.get(), "Count") = 1000;
    holders.push_back(child);
    value<UObject*>("Other") = child;
    // The child's own values, and its class's default Count.
    EXPECT_EQ(both(3, onOther).value, 10 + 1 + 2 + 10 + 1000 + 13);
    EXPECT_EQ(valueOf<int32_t>(child, "Count"), 10 + 1 + 2 + 10);
    EXPECT_EQ(value<int32_t>("Count"), 0);
    // Thing itself again: the class last found to hold the variables was the child's.
    EXPECT_EQ(both(3).value, 10 + 1 + 2 + 10 + 100 + 13);
    value<UObject*>("Other") = stranger;
    EXPECT_FALSE(both(3, onOther).fault.empty());
}

// One function's member and element statements on holders that take turns inside one loop, with no foreign
// run between them: Thing and an object of a class extending Thing each keep their own values; one of a
// class that holds neither faults on both ways. The values worked out by hand.
TEST_F(VerifiedStorage, HoldersTakingTurnsInOneLoopKeepTheirOwnValues) {
    ClassBuilder childBuilder("ThingChild", thingClass, thingClass->outer);
    UClass* childClass = childBuilder.build();
    UObject* child = makeObject<UObject>("Child0", thingClass->outer, childClass);
    child->allocatePropertyBlock(childClass->size);
    childClass->initStruct(child->propertyBlock);
    UObject* stranger = makeObject<UObject>("Stranger0", thingClass->outer, objectClass);
    stranger->allocatePropertyBlock(objectClass->size);
    objectClass->initStruct(stranger->propertyBlock);
    UFunction* turns = buildTurns();

    holders.push_back(child);
    value<UObject*>("Other") = child;
    // Thing: Count 1, 3, 6 and Numbers[1] 1, 4, 10; the child: Count 0, 1, 3 and Numbers[1] 0, 1, 4.
    EXPECT_EQ(both(3, turns).value, 1 + 4 + 10 + 0 + 1 + 4);
    EXPECT_EQ(value<int32_t>("Count"), 6);
    EXPECT_EQ(valueOf<int32_t>(child, "Count"), 3);
    EXPECT_EQ(valueOf<int32_t>(child, "Numbers", 1), 4);
    value<UObject*>("Other") = stranger;
    EXPECT_FALSE(both(3, turns).fault.empty());
}

// The same with Other of Thing's own class, whose place of each variable the loop knows from Thing: the two
// keep their own values; Other given a block too short for them runs the checked way, which refuses it.
TEST_F(VerifiedStorage, HoldersOfOneClassTakingTurnsKeepTheirOwnValues) {
    UObject* twin = makeObject<UObject>("Twin0", thingClass->outer, thingClass);
    twin->allocatePropertyBlock(thingClass->size);
    thingClass->initStruct(twin->propertyBlock);
    UFunction* turns = buildTurns();
    holders.push_back(twin);
    value<UObject*>("Other") = twin;
    // Thing: Count 1, 3, 6 and Numbers[1] 1, 4, 10; the twin: Count 0, 1, 3 and Numbers[1] 0, 1, 4.
    EXPECT_EQ(both(3, turns).value, 1 + 4 + 10 + 0 + 1 + 4);
    EXPECT_EQ(value<int32_t>("Count"), 6);
    EXPECT_EQ(valueOf<int32_t>(twin, "Count"), 3);
    EXPECT_EQ(valueOf<int32_t>(twin, "Numbers", 1), 4);
    holders.pop_back();
    twin->allocatePropertyBlock(field("Numbers")->offset + 4);
    const Outcome shortBlock = both(3, turns);
    EXPECT_FALSE(shortBlock.fault.empty());
}

// What Shrink calls back, on Thing.
UFunction* callBack = nullptr;

// A native of a loop body gives Thing a block too small for Count and Numbers, calls Bump on it and gives it
// a whole block again: the body called back checks its members again, though the loop around the native had
// found them held on Thing.
TEST_F(VerifiedStorage, AHolderChangedByANativeBeforeItCallsBackIsCheckedAgain) {
    constexpr uint16_t shrink = 3003;
    registerNative(shrink, [](UObject* object, Frame& frame, void*) {
        frame.endParameters();
        object->allocatePropertyBlock(4);
        vm::ScriptCall call;
        call.prepareFunction(object, callBack);
        call.pushInt(1);
        call.invoke();
        object->allocatePropertyBlock(object->objectClass->size);
        object->objectClass->initStruct(object->propertyBlock);
    });
    declareNative(shrink, K::Int);

    // int Bump(int N) { Count = Count + N; return Count; }
    FunctionBuilder bumpBuilder(thingClass, "Bump");
    bumpBuilder.param(K::Int, "N").returns(K::Int);
    callBack = bumpBuilder.build();
    const UProperty* count = field("Count");
    Bytecode bumpCode;
    bumpCode.let().instance(count).native(intAdd).instance(count).local(callBack->findProperty(Name("N"))).end();
    bumpCode.op(token::Return).instance(count);
    callBack->code = bumpCode.bytes();

    // int Shrinking(int N) { for (I = 0; I < N; ++I) { T = T + Bump(I + 1); Shrink(); } return T; }
    FunctionBuilder builder(thingClass, "Shrinking");
    builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "T").returns(K::Int);
    UFunction* shrinking = builder.build();
    const UProperty* i = shrinking->findProperty(Name("I"));
    const UProperty* t = shrinking->findProperty(Name("T"));
    Bytecode code;
    code.let().local(i).intConst(0);
    const auto top = static_cast<uint16_t>(code.here());
    code.op(token::JumpIfNot);
    const size_t exit = code.hole();
    code.native(intLess).local(i).local(shrinking->findProperty(Name("N"))).end();
    code.let().local(t).native(intAdd).local(t);
    code.append(functionCall(callBack, {Bytecode().native(intAdd).local(i).intConst(1).end()}));
    code.end();
    code.native(shrink).end();
    code.native(intPreIncrement).local(i).end();
    code.op(token::Jump).u16(top);
    code.patch(exit, static_cast<uint16_t>(code.here()));
    code.op(token::Return).local(t);
    shrinking->code = code.bytes();

    // Each round starts from a new block: Count is I + 1 after Bump, so T = 1 + 2 + 3.
    const Outcome outcome = both(3, shrinking);
    EXPECT_EQ(outcome.value, 1 + 2 + 3) << outcome.fault;
}

// Members of a struct local and of struct instance and default variables, read and assigned in place, on
// Thing, through a context on None, on an object of a class extending Thing and on one of a class that
// holds no Position (a fault on both ways).
TEST_F(VerifiedStorage, StructMembersGiveTheCheckedValues) {
    constexpr uint16_t floatAdd = 174;
    constexpr uint8_t intToFloat = 0x3F;
    constexpr uint8_t floatToInt = 0x44;
    declareNative(floatAdd, K::Float);
    // int Members(int N)
    // {
    //     V.X = float(N);
    //     V.Y = V.X + Position.Y;
    //     Position.Z = V.Y;
    //     return int(V.Y + Position.Z + Default.Position.X) + int(Other.Position.X);
    // }
    FunctionBuilder builder(thingClass, "Members");
    builder.param(K::Int, "N").structProperty("V", vectorStruct).returns(K::Int);
    UFunction* members = builder.build();
    const UProperty* v = members->findProperty(Name("V"));
    const auto member = [&](const char* name) { return vectorStruct->findProperty(Name(name)); };
    const UProperty* position = field("Position");
    Bytecode code;
    const size_t localMember = code.here() + 1;
    code.let().member(member("X")).local(v).op(intToFloat).local(members->findProperty(Name("N")));
    code.let().member(member("Y")).local(v);
    const size_t memberSum = code.here();
    code.native(floatAdd).member(member("X")).local(v);
    const size_t instanceMember = code.here();
    code.member(member("Y")).instance(position).end();
    const size_t memberAssignment = code.here();
    code.let().member(member("Z")).instance(position).member(member("Y")).local(v);
    code.op(token::Return).native(intAdd).op(floatToInt).native(floatAdd).native(floatAdd);
    code.member(member("Y")).local(v).member(member("Z")).instance(position).end();
    const size_t defaultMember = code.here();
    code.member(member("X")).defaults(position).end();
    code.op(floatToInt).context(Bytecode().instance(field("Other")), Bytecode().member(member("X")).instance(position));
    code.end();
    members->code = code.bytes();
    value<Vector>("Position") = {1, 2, 0};
    valueOf<Vector>(thingClass->defaultObject.get(), "Position") = {5, 0, 0};

    const Outcome onNone = both(3, members);
    EXPECT_EQ(onNone.value, 5 + 5 + 5) << onNone.fault << onNone.printed;
    EXPECT_EQ(value<Vector>("Position").z, 5);
    for (const size_t offset : {localMember, instanceMember, memberAssignment + 1, defaultMember})
        EXPECT_EQ(opAt(members, offset), verified::structMember) << offset;
    EXPECT_EQ(opAt(members, memberAssignment), verified::storageAssignment);
    // V.X + Position.Y: members of a local and of an instance variable read as the leaves of a word tree.
    EXPECT_TRUE(vm::preparedCode(members)->verified->ops[memberSum].wordTree);

    ClassBuilder childBuilder("ThingChild", thingClass, thingClass->outer);
    UClass* childClass = childBuilder.build();
    UObject* child = makeObject<UObject>("Child0", thingClass->outer, childClass);
    child->allocatePropertyBlock(childClass->size);
    childClass->initStruct(child->propertyBlock);
    valueOf<Vector>(child, "Position") = {7, 0, 0};
    value<UObject*>("Other") = child;
    EXPECT_EQ(both(3, members).value, 5 + 5 + 5 + 7);

    UObject* stranger = makeObject<UObject>("Stranger0", thingClass->outer, objectClass);
    stranger->allocatePropertyBlock(objectClass->size);
    objectClass->initStruct(stranger->propertyBlock);
    value<UObject*>("Other") = stranger;
    EXPECT_FALSE(both(3, members).fault.empty());
}

// Whole structs copied: one that owns a text through the property (a byte copy would share the text, and
// both copies would free it), a vector in place. N + the text's 32 bytes + Position.X, on both ways.
TEST_F(VerifiedStorage, WholeStructsAreCopiedAsOnTheCheckedWay) {
    constexpr uint16_t len = 125;
    constexpr uint8_t floatToInt = 0x44;
    declareNative(len, K::Int);
    UStruct* labelled = StructBuilder(objectClass, "Labelled").intProperty("Count").stringProperty("Text").build();
    // int Copies(int N)
    // {
    //     A.Count = N; A.Text = "a text longer than sixteen bytes"; B = A; A.Text = ""; P = Position;
    //     return B.Count + Len(B.Text) + int(P.X);
    // }
    FunctionBuilder builder(thingClass, "Copies");
    builder.param(K::Int, "N").structProperty("A", labelled).structProperty("B", labelled);
    builder.structProperty("P", vectorStruct).returns(K::Int);
    UFunction* copies = builder.build();
    const auto local = [&](const char* name) { return copies->findProperty(Name(name)); };
    const UProperty* count = labelled->findProperty(Name("Count"));
    const UProperty* text = labelled->findProperty(Name("Text"));
    Bytecode code;
    code.let().member(count).local(local("A")).local(local("N"));
    code.let().member(text).local(local("A")).stringConst("a text longer than sixteen bytes");
    const size_t structCopy = code.here();
    code.let().local(local("B")).local(local("A"));
    code.let().member(text).local(local("A")).stringConst("");
    const size_t vectorCopy = code.here();
    code.let().local(local("P")).instance(field("Position"));
    code.op(token::Return).native(intAdd).native(intAdd).member(count).local(local("B"));
    code.native(len).member(text).local(local("B")).end().end();
    code.op(floatToInt).member(vectorStruct->findProperty(Name("X"))).local(local("P")).end();
    copies->code = code.bytes();
    value<Vector>("Position") = {7, 0, 0};

    const Outcome outcome = both(3, copies);
    EXPECT_EQ(outcome.value, 3 + 32 + 7) << outcome.fault << outcome.printed;
    EXPECT_EQ(opAt(copies, structCopy), verified::assignment);
    EXPECT_EQ(opAt(copies, vectorCopy), verified::assignment);
}

// ++, --, += and -= on operands that are no int or float local: changed in place where they name a variable
// that holds an int or a float (an instance, default or array element variable, a struct member, a member
// through a context), on a copy elsewhere (None, a byte, a float local stepped as an int). The values are
// worked out by hand; a native replaced in the registry runs the replacement.
TEST_F(VerifiedStorage, StepsOfOtherOperandsGiveTheCheckedValues) {
    constexpr uint16_t intSubtractAssign = 162;
    constexpr uint16_t intPreDecrement = 164;
    constexpr uint16_t intPostIncrement = 165;
    constexpr uint16_t intPostDecrement = 166;
    constexpr uint16_t floatAddAssign = 184;
    constexpr uint8_t intToFloat = 0x3F;
    constexpr uint8_t floatToInt = 0x44;
    for (uint16_t native : {intSubtractAssign, intPreDecrement, intPostIncrement, intPostDecrement})
        declareNative(native, K::Int);
    declareNative(floatAddAssign, K::Float);
    // int Steps(int N)
    // {
    //     T += ++Count; T += Count++; Count += N; T += Numbers[N]--; Numbers[1] -= 3;
    //     T += (Default.Count += 2); Position.Y += float(N); T += int(Ratio += 0.5); ++Turn.Yaw;
    //     T += Other.Count++; T += ++Small; T += ++F;
    //     return T;
    // }
    FunctionBuilder builder(thingClass, "Steps");
    builder.param(K::Int, "N").local(K::Int, "T").local(K::Float, "F").returns(K::Int);
    UFunction* steps = builder.build();
    const auto local = [&](const char* name) { return steps->findProperty(Name(name)); };
    const UProperty* count = field("Count");
    const auto member = [](const UStruct* owner, const char* name) {
        return owner->findProperty(Name(name));
    };
    std::vector<size_t> inPlace;
    Bytecode code;
    // T += <step>, the step's offset noted.
    const auto addToT = [&](const std::function<void()>& step) {
        code.native(intAddAssign).local(local("T"));
        inPlace.push_back(code.here());
        step();
        code.end();
    };
    addToT([&] { code.native(intPreIncrement).instance(count).end(); });
    addToT([&] { code.native(intPostIncrement).instance(count).end(); });
    inPlace.push_back(code.here());
    code.native(intAddAssign).instance(count).local(local("N")).end();
    addToT(
        [&] { code.native(intPostDecrement).element().local(local("N")).instance(field("Numbers")).end(); });
    inPlace.push_back(code.here());
    code.native(intSubtractAssign).element().intConst(1).instance(field("Numbers")).intConst(3).end();
    addToT([&] { code.native(intAddAssign).defaults(count).intConst(2).end(); });
    inPlace.push_back(code.here());
    code.native(floatAddAssign).member(member(vectorStruct, "Y")).instance(field("Position"));
    code.op(intToFloat).local(local("N")).end();
    // The conversion's operand is the step.
    addToT([&] {
        code.op(floatToInt);
        ++inPlace.back();
        code.native(floatAddAssign).instance(field("Ratio")).floatConst(0.5f).end();
    });
    inPlace.push_back(code.here());
    code.native(intPreIncrement).member(member(rotatorStruct, "Yaw")).instance(field("Turn")).end();
    addToT([&] {
        code.native(intPostIncrement)
            .context(Bytecode().instance(field("Other")), Bytecode().instance(count))
            .end();
    });
    addToT([&] { code.native(intPreIncrement).instance(field("Small")).end(); });
    addToT([&] { code.native(intPreIncrement).local(local("F")).end(); });
    code.op(token::Return).local(local("T"));
    steps->code = code.bytes();
    // The ints the steps leave: Count, Numbers[0..3], the default Count, Position.Y, Ratio, Turn.Yaw, Small.
    struct Left {
        Outcome outcome;
        std::vector<float> values;
        bool operator==(const Left&) const = default;
    };
    UObject* defaults = thingClass->defaultObject.get();
    const auto run = [&](int32_t n, bool verified) {
        value<int32_t>("Count") = 0;
        for (int32_t index = 0; index < 4; ++index)
            value<int32_t>("Numbers", index) = index == 0 ? 10 : 0;
        valueOf<int32_t>(defaults, "Count") = 100;
        value<Vector>("Position") = {};
        value<float>("Ratio") = 0;
        value<Rotator>("Turn") = {};
        value<uint8_t>("Small") = 0;
        Left left{runCall(steps, n, verified), {}};
        left.values = {static_cast<float>(value<int32_t>("Count")),
                       static_cast<float>(value<int32_t>("Numbers", 0)),
                       static_cast<float>(value<int32_t>("Numbers", 1)),
                       static_cast<float>(value<int32_t>("Numbers", 2)),
                       static_cast<float>(value<int32_t>("Numbers", 3)),
                       static_cast<float>(valueOf<int32_t>(defaults, "Count")),
                       value<Vector>("Position").y,
                       value<float>("Ratio"),
                       static_cast<float>(value<Rotator>("Turn").yaw),
                       static_cast<float>(value<uint8_t>("Small"))};
        return left;
    };
    const auto stepsBoth = [&](int32_t n) {
        const Left checked = run(n, false);
        const Left verified = run(n, true);
        EXPECT_EQ(verified, checked);
        return verified;
    };

    // Other is None: its member is passed over with a warning and steps a copy of 0.
    const Left onNone = stepsBoth(2);
    EXPECT_EQ(onNone.outcome.value, 1 + 1 + 0 + 102 + 0 + 0 + 1 + 1) << onNone.outcome.fault;
    EXPECT_EQ(onNone.values, (std::vector<float>{4, 10, -3, -1, 0, 102, 2, 0.5f, 1, 0}));
    EXPECT_NE(onNone.outcome.printed.find("accessed None"), std::string::npos);
    // Those a word tree reads in place step without a dispatch; the others as the native does.
    for (const size_t offset : inPlace) {
        const VerifiedHandler handler = opAt(steps, offset);
        EXPECT_TRUE(handler == verified::variableStep || handler == verified::placedStep) << offset;
    }
    EXPECT_EQ(opAt(steps, inPlace[2]), verified::placedStep);
    EXPECT_EQ(opAt(steps, inPlace[4]), verified::variableStep);
    // Past the last element: Numbers[3], with the warning.
    const Left past = stepsBoth(5);
    EXPECT_EQ(past.values[0], 7);
    EXPECT_EQ(past.values[4], -1);
    EXPECT_NE(past.outcome.printed.find("array index out of bounds 5/4"), std::string::npos);
    // Other is Thing itself: Count++ through it gives 4 and leaves 5.
    value<UObject*>("Other") = thing;
    const Left onThing = stepsBoth(2);
    EXPECT_EQ(onThing.outcome.value, 1 + 1 + 0 + 102 + 0 + 4 + 1 + 1);
    EXPECT_EQ(onThing.values[0], 5);
    // ++ replaced by --: Count goes -1, 0, then 2 and 3; Yaw, Small's copy and F's bits go to -1.
    registerNative(intPreIncrement, vmGlobals().natives[intPreDecrement]);
    const Left replaced = stepsBoth(2);
    EXPECT_EQ(replaced.outcome.value, -1 - 1 + 0 + 102 + 0 + 2 - 1 - 1);
    EXPECT_EQ(replaced.values[8], -1);
}

// Steps of elements, instance variables and members by word trees and leaves, some converted between int and
// float, in a loop: the values worked out by hand, the bounds warnings, an operator native replaced in the
// registry, and the same code run on a child of Thing through a context.
TEST_F(VerifiedStorage, StepsByTreesGiveTheCheckedValues) {
    constexpr uint16_t intMultiply = 144;
    constexpr uint16_t intAnd = 156;
    constexpr uint16_t intSubtractAssign = 162;
    constexpr uint16_t intPostIncrement = 165;
    constexpr uint16_t floatAddAssign = 184;
    constexpr uint8_t intToFloat = 0x3F;
    constexpr uint8_t floatToInt = 0x44;
    for (uint16_t native : {intMultiply, intAnd, intSubtractAssign, intPostIncrement})
        declareNative(native, K::Int);
    declareNative(floatAddAssign, K::Float);
    // int Accumulate(int N)
    // {
    //     for (I = 0; I < N; ++I)
    //     {
    //         Numbers[I] += (Numbers[I] * 3 + Count) & 15;
    //         Position.Y += float(Numbers[I] & 15);
    //         Count -= Numbers[I];
    //         Ratio += float(I);
    //         T += Numbers[N]++;
    //     }
    //     return Count + T + int(Position.Y) + int(Ratio);
    // }
    FunctionBuilder builder(thingClass, "Accumulate");
    builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "T").returns(K::Int);
    UFunction* accumulate = builder.build();
    const UProperty* i = accumulate->findProperty(Name("I"));
    const UProperty* n = accumulate->findProperty(Name("N"));
    const UProperty* t = accumulate->findProperty(Name("T"));
    const UProperty* count = field("Count");
    const UProperty* y = vectorStruct->findProperty(Name("Y"));
    const auto element = [&](Bytecode& code, const UProperty* index) {
        code.element().local(index).instance(field("Numbers"));
    };
    std::vector<size_t> placed;
    Bytecode code;
    code.let().local(i).intConst(0);
    const auto top = static_cast<uint16_t>(code.here());
    code.op(token::JumpIfNot);
    const size_t exit = code.hole();
    code.native(intLess).local(i).local(n).end();
    placed.push_back(code.here());
    code.native(intAddAssign);
    element(code, i);
    code.native(intAnd).native(intAdd).native(intMultiply);
    element(code, i);
    code.intConst(3).end().instance(count).end().intConst(15).end().end();
    placed.push_back(code.here());
    code.native(floatAddAssign).member(y).instance(field("Position")).op(intToFloat).native(intAnd);
    element(code, i);
    code.intConst(15).end().end();
    placed.push_back(code.here());
    code.native(intSubtractAssign).instance(count);
    element(code, i);
    code.end();
    placed.push_back(code.here());
    code.native(floatAddAssign).instance(field("Ratio")).op(intToFloat).local(i).end();
    code.native(intAddAssign).local(t);
    placed.push_back(code.here());
    code.native(intPostIncrement);
    element(code, n);
    code.end().end();
    code.native(intPreIncrement).local(i).end();
    code.op(token::Jump).u16(top);
    code.patch(exit, static_cast<uint16_t>(code.here()));
    code.op(token::Return).native(intAdd).native(intAdd).native(intAdd).instance(count).local(t).end();
    code.op(floatToInt).member(y).instance(field("Position")).end();
    code.op(floatToInt).instance(field("Ratio")).end();
    accumulate->code = code.bytes();

    struct Left {
        Outcome outcome;
        std::vector<float> values;
        bool operator==(const Left&) const = default;
    };
    const auto run = [&](UFunction* function, UObject* holder, int32_t count, bool verified) {
        for (UObject* each : {thing, holder}) {
            valueOf<int32_t>(each, "Count") = 0;
            for (int32_t index = 0; index < 4; ++index)
                valueOf<int32_t>(each, "Numbers", index) = index == 0 ? 10 : 0;
            valueOf<Vector>(each, "Position") = {};
            valueOf<float>(each, "Ratio") = 0;
        }
        Left left{runCall(function, count, verified), {}};
        for (int32_t index = 0; index < 4; ++index)
            left.values.push_back(static_cast<float>(valueOf<int32_t>(holder, "Numbers", index)));
        left.values.push_back(static_cast<float>(valueOf<int32_t>(holder, "Count")));
        left.values.push_back(valueOf<Vector>(holder, "Position").y);
        left.values.push_back(valueOf<float>(holder, "Ratio"));
        return left;
    };
    const auto stepsBoth = [&](int32_t count, UFunction* function = nullptr, UObject* holder = nullptr) {
        function = function ? function : accumulate;
        holder = holder ? holder : thing;
        const Left checked = run(function, holder, count, false);
        const Left verified = run(function, holder, count, true);
        EXPECT_EQ(verified, checked);
        return verified;
    };

    // I = 0: Numbers[0] = 10 + (30 & 15) = 24, Y = 24 & 15 = 8, Count = -24, Numbers[2] 0 -> 1;
    // I = 1: Numbers[1] = 0 + (-24 & 15) = 8, Y = 16, Count = -32, Ratio = 1, T = 1, Numbers[2] -> 2.
    const Left two = stepsBoth(2);
    EXPECT_EQ(two.outcome.value, -32 + 1 + 16 + 1) << two.outcome.fault;
    EXPECT_EQ(two.values, (std::vector<float>{24, 8, 2, 0, -32, 16, 1}));
    for (const size_t offset : placed)
        EXPECT_EQ(opAt(accumulate, offset), verified::placedStep) << offset;
    // Past the last element: Numbers[3] for I = 4 and for every Numbers[5]++, with the warnings.
    const Left past = stepsBoth(5);
    EXPECT_NE(past.outcome.printed.find("array index out of bounds 4/4"), std::string::npos);
    EXPECT_NE(past.outcome.printed.find("array index out of bounds 5/4"), std::string::npos);
    // The product replaced by the sum: I = 0 gives 10 + ((10 + 3) & 15) = 23.
    const NativeFunction multiply = vmGlobals().natives[intMultiply];
    registerNative(intMultiply, vmGlobals().natives[intAdd]);
    EXPECT_EQ(stepsBoth(1).values[0], 23);
    registerNative(intMultiply, multiply);

    // On a child of Thing through a context: the child's variables change, Thing's stay.
    ClassBuilder childBuilder("ThingChild", thingClass, thingClass->outer);
    UClass* childClass = childBuilder.build();
    UObject* child = makeObject<UObject>("Child0", thingClass->outer, childClass);
    child->allocatePropertyBlock(childClass->size);
    childClass->initStruct(child->propertyBlock);
    FunctionBuilder otherBuilder(thingClass, "AccumulateOther");
    otherBuilder.param(K::Int, "N").returns(K::Int);
    UFunction* onOther = otherBuilder.build();
    onOther->code = Bytecode()
                        .op(token::Return)
                        .context(Bytecode().instance(field("Other")),
                                 functionCall(accumulate, {Bytecode().local(onOther->findProperty(Name("N")))}))
                        .bytes();
    value<UObject*>("Other") = child;
    const Left onChild = stepsBoth(2, onOther, child);
    EXPECT_EQ(onChild.outcome.value, -14);
    EXPECT_EQ(onChild.values, two.values);
    EXPECT_EQ(value<int32_t>("Count"), 0);
}

// `*=` and `/=` on an int by a float and on a float, on instance variables, elements and locals: the values
// worked out by hand, a division by 0.0 that leaves an int as it is, the bounds warning.
TEST_F(VerifiedStorage, MultipliesAndDivisionsInPlaceGiveTheCheckedValues) {
    constexpr uint16_t intTimesFloat = 159;
    constexpr uint16_t intByFloat = 160;
    constexpr uint16_t floatTimes = 182;
    constexpr uint16_t floatBy = 183;
    constexpr uint8_t intToFloat = 0x3F;
    constexpr uint8_t floatToInt = 0x44;
    declareNative(intTimesFloat, K::Int);
    declareNative(intByFloat, K::Int);
    declareNative(floatTimes, K::Float);
    declareNative(floatBy, K::Float);
    // int Scale(int N)
    // {
    //     Count = N; Count *= 2.5;
    //     Numbers[N] /= float(N);
    //     Ratio = 1.5; Ratio *= float(N); Ratio /= 2.0;
    //     T = N; T *= 1.5;
    //     return Count + Numbers[N] + int(Ratio * 100.0) + T;
    // }
    constexpr uint16_t floatMultiply = 171;
    declareNative(floatMultiply, K::Float);
    FunctionBuilder builder(thingClass, "Scale");
    builder.param(K::Int, "N").local(K::Int, "T").returns(K::Int);
    UFunction* scale = builder.build();
    const UProperty* n = scale->findProperty(Name("N"));
    const UProperty* t = scale->findProperty(Name("T"));
    const UProperty* count = field("Count");
    const UProperty* ratio = field("Ratio");
    const auto element = [&](Bytecode& code) { code.element().local(n).instance(field("Numbers")); };
    std::vector<size_t> placed;
    Bytecode code;
    code.let().instance(count).local(n);
    placed.push_back(code.here());
    code.native(intTimesFloat).instance(count).floatConst(2.5f).end();
    placed.push_back(code.here());
    code.native(intByFloat);
    element(code);
    code.op(intToFloat).local(n).end();
    code.let().instance(ratio).floatConst(1.5f);
    placed.push_back(code.here());
    code.native(floatTimes).instance(ratio).op(intToFloat).local(n).end();
    placed.push_back(code.here());
    code.native(floatBy).instance(ratio).floatConst(2.0f).end();
    code.let().local(t).local(n);
    const size_t onLocal = code.here();
    code.native(intTimesFloat).local(t).floatConst(1.5f).end();
    code.op(token::Return).native(intAdd).native(intAdd).native(intAdd).instance(count);
    element(code);
    code.end().op(floatToInt).native(floatMultiply).instance(ratio).floatConst(100.0f).end().end();
    code.local(t).end();
    scale->code = code.bytes();

    // N = 3: Count 7 (7.5 cut), Numbers[3] 0 / 3.0 = 0, Ratio 2.25, T 4 (4.5 cut).
    EXPECT_EQ(both(3, scale).value, 7 + 0 + 225 + 4);
    for (const size_t offset : placed)
        EXPECT_EQ(opAt(scale, offset), verified::placedStep) << offset;
    EXPECT_EQ(opAt(scale, onLocal), verified::variableStep);
    // N = 0: Numbers[0] / 0.0 stays 10; Ratio 0.
    EXPECT_EQ(both(0, scale).value, 0 + 10 + 0 + 0);
    // N = -2: Count -5, Numbers[0] (with the warning) 10 / -2.0 = -5, Ratio -1.5, T -3.
    const Outcome before = both(-2, scale);
    EXPECT_EQ(before.value, -5 - 5 - 150 - 3);
    EXPECT_NE(before.printed.find("array index out of bounds -2/4"), std::string::npos) << before.printed;
}

// Operators nested in operators, on elements by an int local and on instance variables, read without a
// dispatch of their own: the values worked out by hand, the bound warnings, other holders, an operator
// native replaced in the registry and a constant changed in place past the first 16 bytes of an operator.
TEST_F(VerifiedStorage, NestedOperatorsOnElementsAndMembersGiveTheCheckedValues) {
    constexpr uint16_t intMultiply = 144;
    constexpr uint16_t intAnd = 156;
    declareNative(intMultiply, K::Int);
    declareNative(intAnd, K::Int);
    // int Mix(int N)
    // {
    //     I = N;
    //     Count = I + 5;
    //     Numbers[I] = (Numbers[I] * 7 + Count + 1000) & 1023;
    //     return Numbers[I] * Count;
    // }
    FunctionBuilder builder(thingClass, "Mix");
    builder.param(K::Int, "N").local(K::Int, "I").returns(K::Int);
    UFunction* mix = builder.build();
    const UProperty* i = mix->findProperty(Name("I"));
    const UProperty* count = field("Count");
    const auto element = [&](Bytecode& code) { code.element().local(i).instance(field("Numbers")); };
    Bytecode code;
    code.let().local(i).local(mix->findProperty(Name("N")));
    code.let().instance(count).native(intAdd).local(i).intConst(5).end();
    const size_t assignment = code.here();
    code.let();
    element(code);
    const size_t outer = code.here();
    code.native(intAnd).native(intAdd).native(intAdd).native(intMultiply);
    element(code);
    code.intConst(7).end().instance(count).end();
    const size_t thousand = code.here() + 1;
    code.intConst(1000).end().intConst(1023).end();
    code.op(token::Return).native(intMultiply);
    element(code);
    code.instance(count).end();
    mix->code = code.bytes();

    const std::string warning = "array index out of bounds";
    // Count is N + 5; Numbers[0] starts at 10, the others at 0.
    EXPECT_EQ(both(0, mix).value, ((70 + 5 + 1000) & 1023) * 5);
    EXPECT_EQ(opAt(mix, assignment), verified::storageAssignment);
    EXPECT_EQ(opAt(mix, outer), verified::fusedBinary);
    EXPECT_EQ(opAt(mix, outer + 1), verified::fusedBinary);
    EXPECT_EQ(both(2, mix).value, 1007 * 7);
    // Past either end: Numbers[3] and Numbers[0], each read with its warning.
    const Outcome past = both(5, mix);
    EXPECT_EQ(past.value, 1010 * 10);
    EXPECT_NE(past.printed.find(warning + " 5/4"), std::string::npos) << past.printed;
    const Outcome before = both(-1, mix);
    EXPECT_EQ(before.value, ((70 + 4 + 1000) & 1023) * 4);
    EXPECT_NE(before.printed.find(warning + " -1/4"), std::string::npos) << before.printed;

    // The product's native replaced by the sum's: 10 + 7 in place of 10 * 7, and the result's sum.
    const NativeFunction multiply = vmGlobals().natives[intMultiply];
    registerNative(intMultiply, vmGlobals().natives[intAdd]);
    EXPECT_EQ(both(0, mix).value, (10 + 7 + 5 + 1000) + 5);
    registerNative(intMultiply, multiply);
    EXPECT_EQ(both(0, mix).value, ((70 + 5 + 1000) & 1023) * 5);

    // Run on a child of Thing through a context, and on an object that holds no Numbers (a fault).
    ClassBuilder childBuilder("ThingChild", thingClass, thingClass->outer);
    UClass* childClass = childBuilder.build();
    UObject* child = makeObject<UObject>("Child0", thingClass->outer, childClass);
    child->allocatePropertyBlock(childClass->size);
    childClass->initStruct(child->propertyBlock);
    UObject* stranger = makeObject<UObject>("Stranger0", thingClass->outer, objectClass);
    stranger->allocatePropertyBlock(objectClass->size);
    objectClass->initStruct(stranger->propertyBlock);
    FunctionBuilder otherBuilder(thingClass, "MixOther");
    otherBuilder.param(K::Int, "N").returns(K::Int);
    UFunction* onOther = otherBuilder.build();
    onOther->code = Bytecode()
                        .op(token::Return)
                        .context(Bytecode().instance(field("Other")),
                                 functionCall(mix, {Bytecode().local(onOther->findProperty(Name("N")))}))
                        .bytes();
    holders.push_back(child);
    value<UObject*>("Other") = child;
    EXPECT_EQ(both(2, onOther).value, 1007 * 7);
    EXPECT_EQ(valueOf<int32_t>(child, "Numbers", 2), 1007);
    value<UObject*>("Other") = stranger;
    EXPECT_FALSE(both(2, onOther).fault.empty());

    // The constant 1000 lies past the first 16 bytes of the outer operator: changed to 2000 in place.
    ASSERT_GT(thousand - outer, 16u);
    const int32_t twoThousand = 2000;
    std::memcpy(mix->code.data() + thousand, &twoThousand, sizeof twoThousand);
    EXPECT_EQ(both(0, mix).value, ((70 + 5 + 2000) & 1023) * 5);
}

// With the trace on, a tree of operators prints a line for each native, as on the checked way.
TEST_F(VerifiedStorage, TheTraceOfNestedOperatorsShowsEveryNativeInOwnProcess) {
    constexpr uint16_t intMultiply = 144;
    constexpr uint16_t intAnd = 156;
    declareNative(intMultiply, K::Int);
    declareNative(intAnd, K::Int);
    // int Tree(int N) { return (Numbers[N] * 7 + Count) & 1023; }
    FunctionBuilder builder(thingClass, "Tree");
    builder.param(K::Int, "N").returns(K::Int);
    UFunction* tree = builder.build();
    Bytecode code;
    code.op(token::Return).native(intAnd).native(intAdd).native(intMultiply);
    code.element().local(tree->findProperty(Name("N"))).instance(field("Numbers"));
    code.intConst(7).end().instance(field("Count")).end().intConst(1023).end();
    tree->code = code.bytes();
    setenv("HV_TRACE", "", 1);
    const Outcome outcome = both(0, tree);
    EXPECT_EQ(outcome.value, 70);
    size_t lines = 0;
    for (size_t at = outcome.printed.find("native Thing0"); at != std::string::npos;
         at = outcome.printed.find("native Thing0", at + 1))
        ++lines;
    // And, sum and product, on the verified way (both compared the checked way's lines with these).
    EXPECT_EQ(lines, 3u) << outcome.printed;
}

// Where Rewrite writes, and what.
uint8_t* rewriteAt = nullptr;
uint8_t rewriteTo = 0;

// A native of a loop body rewrites a statement of the same body in place after the first round, which ran
// every statement on the fast path: from the next round on both ways run the new bytes. The values worked
// out by hand for N = 3.
TEST_F(VerifiedStorage, AStatementRewrittenByANativeOfItsBodyRunsTheNewBytes) {
    constexpr uint16_t rewrite = 3002;
    constexpr uint16_t intGreaterEqual = 153;
    constexpr uint16_t intEqual = 154;
    registerNative(rewrite, [](UObject*, Frame& frame, void*) {
        *rewriteAt = rewriteTo;
        frame.endParameters();
    });
    declareNative(rewrite, K::Int);
    declareNative(intGreaterEqual, K::Bool);
    declareNative(intEqual, K::Bool);
    // int Rewritten(int N)
    // {
    //     for (I = 0; I < N; ++I)
    //     {
    //         Numbers[I] = I + 1;
    //         T = T + Numbers[I];
    //         if (Numbers[I] == 2)
    //             T += 100;
    //         Rewrite();
    //     }
    //     return T;
    // }
    FunctionBuilder builder(thingClass, "Rewritten");
    builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "T").returns(K::Int);
    UFunction* rewritten = builder.build();
    const UProperty* i = rewritten->findProperty(Name("I"));
    const UProperty* t = rewritten->findProperty(Name("T"));
    const auto element = [&](Bytecode& code) { code.element().local(i).instance(field("Numbers")); };
    Bytecode code;
    code.let().local(i).intConst(0);
    const auto top = static_cast<uint16_t>(code.here());
    code.op(token::JumpIfNot);
    const size_t exit = code.hole();
    const size_t comparison = code.here();
    code.native(intLess).local(i).local(rewritten->findProperty(Name("N"))).end();
    const size_t storage = code.here();
    code.let();
    element(code);
    code.native(intAdd).local(i);
    const size_t addend = code.here() + 1;
    code.intConst(1).end();
    const size_t sum = code.here();
    code.let().local(t).native(intAdd).local(t);
    element(code);
    code.end();
    const size_t test = code.here();
    code.op(token::JumpIfNot);
    const size_t skip = code.hole();
    code.native(intEqual);
    element(code);
    const size_t compared = code.here() + 1;
    code.intConst(2).end();
    code.native(intAddAssign).local(t).intConst(100).end();
    code.patch(skip, static_cast<uint16_t>(code.here()));
    code.native(rewrite).end();
    code.native(intPreIncrement).local(i).end();
    code.op(token::Jump).u16(top);
    code.patch(exit, static_cast<uint16_t>(code.here()));
    code.op(token::Return).local(t);
    rewritten->code = code.bytes();

    struct Case {
        const char* what;
        size_t at;
        uint8_t to;
        int32_t value;
    };
    const Case cases[] = {
        {"unchanged", addend, 1, 1 + 2 + 100 + 3},
        {"Numbers[I] = I + 5", addend, 5, 1 + 6 + 7},
        {"Numbers[I] == 6", compared, 6, 1 + 2 + 3},
        {"I >= N", comparison, intGreaterEqual, 1},
    };
    for (const Case& c : cases) {
        rewriteAt = rewritten->code.data() + c.at;
        rewriteTo = c.to;
        const uint8_t before = *rewriteAt;
        // Checked, then verified twice: the second verified run starts from the form the first one used.
        for (const bool verified : {false, true, true}) {
            for (int32_t index = 0; index < 4; ++index)
                valueOf<int32_t>(thing, "Numbers", index) = 0;
            const Outcome outcome = runCall(rewritten, 3, verified);
            *rewriteAt = before;
            EXPECT_EQ(outcome.value, c.value) << c.what << (verified ? ", verified" : ", checked");
            EXPECT_EQ(outcome.fault, "") << c.what;
        }
    }
    EXPECT_EQ(opAt(rewritten, storage), verified::storageAssignment);
    EXPECT_EQ(opAt(rewritten, sum), verified::assignment);
    EXPECT_EQ(opAt(rewritten, test), verified::jumpIfNot);
    EXPECT_EQ(opAt(rewritten, top), verified::intJumpIfNot);
}

// Assignments to a local of a constant and of an element, and to an instance variable of an element, their
// values rewritten by a native of the loop they run in: each round after the rewrite runs the new bytes. The
// sums worked out by hand.
TEST_F(VerifiedStorage, AssignedValuesRewrittenByANativeOfTheirLoopRunTheNewBytes) {
    constexpr uint16_t rewrite = 3002;
    registerNative(rewrite, [](UObject*, Frame& frame, void*) {
        *rewriteAt = rewriteTo;
        frame.endParameters();
    });
    declareNative(rewrite, K::Int);
    // int Reassigned(int N)
    // {
    //     for (I = 0; I < N; ++I)
    //     {
    //         K = 4; T = T + K; K = Numbers[0]; T = T + K; Count = Numbers[1]; T = T + Count; Rewrite();
    //     }
    //     return T;
    // }
    FunctionBuilder builder(thingClass, "Reassigned");
    builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "T").local(K::Int, "K").returns(K::Int);
    UFunction* reassigned = builder.build();
    const UProperty* i = reassigned->findProperty(Name("I"));
    const UProperty* t = reassigned->findProperty(Name("T"));
    const UProperty* k = reassigned->findProperty(Name("K"));
    Bytecode code;
    code.let().local(i).intConst(0);
    const auto top = static_cast<uint16_t>(code.here());
    code.op(token::JumpIfNot);
    const size_t exit = code.hole();
    code.native(intLess).local(i).local(reassigned->findProperty(Name("N"))).end();
    const size_t constantAt = code.here();
    code.let().local(k).intConst(4);
    code.let().local(t).native(intAdd).local(t).local(k).end();
    const size_t elementAt = code.here();
    code.let().local(k).element().intConst(0).instance(field("Numbers"));
    code.let().local(t).native(intAdd).local(t).local(k).end();
    const size_t memberAt = code.here();
    code.let().instance(field("Count")).element().intConst(1).instance(field("Numbers"));
    code.let().local(t).native(intAdd).local(t).instance(field("Count")).end();
    code.native(rewrite).end();
    code.native(intPreIncrement).local(i).end();
    code.op(token::Jump).u16(top);
    code.patch(exit, static_cast<uint16_t>(code.here()));
    code.op(token::Return).local(t);
    reassigned->code = code.bytes();

    // Past the assignment's token, its local and the value's token: the constant's low byte, the index's.
    const size_t valueOffset = 1 + 5 + 1;
    const struct {
        const char* what;
        size_t at;
        uint8_t to;
        int32_t value;
    } cases[] = {
        {"unchanged", constantAt + valueOffset, 4, (4 + 10 + 20) * 3},
        {"K = 9", constantAt + valueOffset, 9, 4 + 10 + 20 + (9 + 10 + 20) * 2},
        {"K = Numbers[1]", elementAt + valueOffset + 1, 1, 4 + 10 + 20 + (4 + 20 + 20) * 2},
        {"Count = Numbers[2]", memberAt + valueOffset + 1, 2, 4 + 10 + 20 + (4 + 10 + 30) * 2},
    };
    for (const auto& c : cases) {
        rewriteAt = reassigned->code.data() + c.at;
        rewriteTo = c.to;
        const uint8_t before = *rewriteAt;
        // Checked, then verified twice: the second verified run starts from the form the first one used.
        for (const bool verified : {false, true, true}) {
            for (int32_t index = 0; index < 4; ++index)
                valueOf<int32_t>(thing, "Numbers", index) = (index + 1) * 10;
            const Outcome outcome = runCall(reassigned, 3, verified);
            *rewriteAt = before;
            EXPECT_EQ(outcome.value, c.value) << c.what << (verified ? ", verified" : ", checked");
            EXPECT_EQ(outcome.fault, "") << c.what;
        }
    }
    EXPECT_EQ(opAt(reassigned, constantAt), verified::assignment);
    EXPECT_EQ(opAt(reassigned, elementAt), verified::assignment);
    EXPECT_EQ(opAt(reassigned, memberAt), verified::storageAssignment);
}

} // namespace
} // namespace hv::test
