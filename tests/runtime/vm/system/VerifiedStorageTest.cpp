// Verified storage: instance and default variables and the elements of fixed arrays, read and assigned on
// the fast path, give the values, warnings and faults of the checked way, whichever object holds them.

#include "BothWaysTest.h"

#include "core/TokenCodes.h"
#include "core/Vector.h"
#include "core/UFunction.h"
#include "package/ObjectSystem.h"
#include "vm/PreparedCode.h"
#include "vm/VerifiedOps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t intAdd = 146;
constexpr uint16_t intLess = 150;
constexpr uint16_t intAddAssign = 161;
constexpr uint16_t intPreIncrement = 163;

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
        const PreparedCode* prepared = vm::preparedCode(function);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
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
    code.let().member(member("Y")).local(v).native(floatAdd).member(member("X")).local(v);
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

} // namespace
} // namespace hv::test
