// Verified contexts: a member run against another object, and a virtual call through a context verified
// against the class its variable holds, give the values, warnings and faults of the checked way whichever
// class's version of the function the object runs, and on None.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "package/ObjectSystem.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/natives/NativeRegistry.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

class VerifiedContext : public BothWaysTest {
protected:
    VerifiedContext() {
        declareNative(intAdd, K::Int);
        // Measure(int S) returns S + 10, S + 100 in a subclass; another subclass's Measure takes a float.
        ClassBuilder childBuilder("ThingChild", thingClass, thingClass->outer);
        UFunction* childMeasure = childBuilder.function("Measure").param(K::Int, "S").returns(K::Int).build();
        childClass = childBuilder.build();
        ClassBuilder grandBuilder("ThingGrand", childClass, thingClass->outer);
        UFunction* grandMeasure = grandBuilder.function("Measure").param(K::Int, "S").returns(K::Int).build();
        UClass* grandClass = grandBuilder.build();
        ClassBuilder oddBuilder("ThingOdd", childClass, thingClass->outer);
        UFunction* oddMeasure = oddBuilder.function("Measure").param(K::Float, "S").returns(K::Int).build();
        UClass* oddClass = oddBuilder.build();
        const auto adds = [](UFunction* measure, int32_t amount) {
            measure->code = Bytecode()
                                .op(token::Return)
                                .native(intAdd)
                                .local(measure->findProperty(Name("S")))
                                .intConst(amount)
                                .end()
                                .bytes();
        };
        adds(childMeasure, 10);
        adds(grandMeasure, 100);
        oddMeasure->code = Bytecode().op(token::Return).intConst(7).bytes();
        child = object("Child0", childClass);
        grand = object("Grand0", grandClass);
        odd = object("Odd0", oddClass);

        // int Probe(int N) { local ThingChild Target; Target = Other; return Target.Measure(N); }
        FunctionBuilder builder(thingClass, "Probe");
        builder.param(K::Int, "N").objectProperty("Target", childClass).returns(K::Int);
        probe = builder.build();
        const UProperty* target = probe->findProperty(Name("Target"));
        Bytecode code;
        code.let().local(target).instance(field("Other"));
        contextAt = code.here() + 1;
        code.op(token::Return)
            .context(Bytecode().local(target),
                     Bytecode()
                         .op(token::VirtualFunction)
                         .name(Name("Measure"))
                         .local(probe->findProperty(Name("N")))
                         .end());
        probe->code = code.bytes();
    }

    UObject* object(const char* name, UClass* cls) {
        UObject* made = makeObject<UObject>(name, thingClass->outer, cls);
        made->allocatePropertyBlock(cls->size);
        cls->initStruct(made->propertyBlock);
        return made;
    }

    Outcome both(UObject* other, int32_t n) {
        value<UObject*>("Other") = other;
        const Outcome checked = runCall(probe, n, false);
        const Outcome verified = runCall(probe, n, true);
        EXPECT_EQ(verified, checked);
        return verified;
    }

    VerifiedHandler opAt(size_t offset) {
        const PreparedCode* prepared = vm::preparedCode(probe);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
    }

    UClass* childClass = nullptr;
    UObject* child = nullptr;
    UObject* grand = nullptr;
    UObject* odd = nullptr;
    UFunction* probe = nullptr;
    size_t contextAt = 0;
};

TEST_F(VerifiedContext, EachClassRunsItsOwnVersion) {
    EXPECT_EQ(both(child, 5).value, 15);
    EXPECT_EQ(opAt(contextAt), verified::context);
    // The member is the call verified against ThingChild's Measure: past the context's object and its
    // member size and byte.
    EXPECT_EQ(opAt(contextAt + 1 + 5 + 3), verified::namedCall);
    // Subclasses in turn, each call finding the other version again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(both(grand, 5).value, 105);
        EXPECT_EQ(both(child, 6).value, 16);
        EXPECT_EQ(both(odd, 5).value, 7);
    }
}

// The call's name changed in place after the context was verified: its member runs the checked way and
// finds no function of the new name, as the checked way does.
TEST_F(VerifiedContext, AMemberChangedInPlaceRunsTheCheckedWay) {
    EXPECT_EQ(both(child, 5).value, 15);
    const uint32_t vanished = Name("Vanished").index();
    // After the context's token, its local, the member's size and byte, and the call's token.
    std::memcpy(probe->code.data() + contextAt + 1 + 5 + 3 + 1, &vanished, sizeof vanished);
    const Outcome outcome = both(child, 5);
    EXPECT_EQ(outcome.value, 0);
    EXPECT_NE(outcome.printed.find("function not found: Vanished"), std::string::npos) << outcome.printed;
}

// The call's argument changed in place past the first 16 bytes of the context, which compares its member's
// bytes with its own: the context runs the checked way with the new argument.
TEST_F(VerifiedContext, AnArgumentChangedPastTheContextsFirstBytesRunsTheCheckedWay) {
    EXPECT_EQ(both(child, 5).value, 15);
    const PreparedCode* prepared = vm::preparedCode(probe);
    ASSERT_TRUE(prepared && prepared->verified);
    EXPECT_TRUE(prepared->verified->ops[contextAt].context().memberCovered);
    // The argument's token and its operand: after the context's token, its local, the member's size and
    // byte, and the call's token and name.
    const size_t argumentAt = contextAt + 1 + 5 + 3 + 5;
    const int32_t thousand = 1000;
    probe->code[argumentAt] = token::IntConstant;
    std::memcpy(probe->code.data() + argumentAt + 1, &thousand, sizeof thousand);
    EXPECT_EQ(both(child, 5).value, 1010);
    EXPECT_EQ(both(grand, 5).value, 1100);
}

// Where Rename() writes Vanished: the name of a call in `renamed`'s code.
uint8_t* renamedName = nullptr;

// int Rounds(int N) { local ThingChild Target; local int S, I; Target = Other;
//     while (I < 2) { S = Target.Measure(N); Rename(); ++I; } return S; }
// Rename() renames the context's call in place after its first round: the second round finds no function of
// the new name, as the checked way does, though nothing but the native ran between the two.
TEST_F(VerifiedContext, AMemberRenamedInPlaceByANativeOfTheSameBodyRunsTheCheckedWay) {
    constexpr uint16_t intLess = 150;
    constexpr uint16_t intPreIncrement = 163;
    constexpr uint16_t rename = 3002;
    for (uint16_t native : {intLess, intPreIncrement})
        declareNative(native, K::Int);
    declareNative(rename, K::Int);
    registerNative(rename, [](UObject*, Frame& frame, void*) {
        const uint32_t vanished = Name("Vanished").index();
        std::memcpy(renamedName, &vanished, sizeof vanished);
        frame.endParameters();
    });
    FunctionBuilder builder(thingClass, "Rounds");
    builder.param(K::Int, "N").objectProperty("Target", childClass).intProperty("S").intProperty("I").returns(K::Int);
    UFunction* rounds = builder.build();
    const auto local = [&](const char* name) { return rounds->findProperty(Name(name)); };
    Bytecode code;
    code.let().local(local("Target")).instance(field("Other"));
    const size_t top = code.here();
    code.op(token::JumpIfNot);
    const size_t exit = code.hole();
    code.native(intLess).local(local("I")).intConst(2).end();
    code.let().local(local("S"));
    const size_t contextAt = code.here();
    code.context(Bytecode().local(local("Target")),
                 Bytecode().op(token::VirtualFunction).name(Name("Measure")).local(local("N")).end());
    code.native(rename).end();
    code.native(intPreIncrement).local(local("I")).end();
    code.op(token::Jump).u16(static_cast<uint16_t>(top));
    code.patch(exit, static_cast<uint16_t>(code.here()));
    code.op(token::Return).local(local("S"));
    const std::vector<uint8_t> original = code.bytes();
    // After the context's token, its local, the member's size and byte, and the call's token.
    const size_t nameAt = contextAt + 1 + 5 + 3 + 1;
    value<UObject*>("Other") = child;
    std::vector<Outcome> outcomes;
    for (const bool verified : {false, true, true}) {
        rounds->code = original;
        renamedName = rounds->code.data() + nameAt;
        outcomes.push_back(runCall(rounds, 5, verified));
    }
    EXPECT_EQ(outcomes[0].value, 15);
    EXPECT_NE(outcomes[0].printed.find("function not found: Vanished"), std::string::npos) << outcomes[0].printed;
    EXPECT_EQ(outcomes[1], outcomes[0]);
    EXPECT_EQ(outcomes[2], outcomes[0]);
}

// Thing itself has no Measure, and None has nothing to run it on: both warn and give 0 either way.
TEST_F(VerifiedContext, MissingFunctionsAndNoneWarnAsOnTheCheckedWay) {
    const Outcome missing = both(thing, 5);
    EXPECT_EQ(missing.value, 0);
    EXPECT_NE(missing.printed.find("function not found: Measure"), std::string::npos) << missing.printed;
    const Outcome none = both(nullptr, 5);
    EXPECT_EQ(none.value, 0);
    EXPECT_NE(none.printed.find("accessed None"), std::string::npos) << none.printed;
    EXPECT_EQ(both(grand, 1).value, 101);
}

// A context whose member size says one byte less than its member: on None the checked way passes over that
// many bytes and reads on from there, and so does the verified way, whose operator then reads its second
// operand from that place too rather than from where it lies.
TEST_F(VerifiedContext, ANoneContextPassesOverTheBytesItsSizeSays) {
    // int Skewed(int N) { return Other.Count + 1; }, the size of Count given as 4.
    FunctionBuilder builder(thingClass, "Skewed");
    builder.param(K::Int, "N").returns(K::Int);
    probe = builder.build();
    probe->code = Bytecode()
                      .op(token::Return)
                      .native(intAdd)
                      .op(token::Context)
                      .instance(field("Other"))
                      .u16(4)
                      .u8(0)
                      .instance(field("Count"))
                      .intConst(1)
                      .end()
                      .bytes();
    value<int32_t>("Count") = 41;
    EXPECT_EQ(both(thing, 0).value, 42);
    EXPECT_FALSE(both(nullptr, 0).fault.empty());
}

// A context whose object is an element of a fixed array by an int local: each element's class runs its own
// version, a None element is passed over with a warning, and an index past either end takes the nearest
// element with the warning, as on the checked way.
TEST_F(VerifiedContext, AnElementAsTheObjectGivesTheCheckedOutcome) {
    // int Pick(int N) { local ThingChild Shapes[3]; local int J;
    //     Shapes[0] = Other; Shapes[2] = Other; J = N; return Shapes[J].Measure(N); }
    FunctionBuilder builder(thingClass, "Pick");
    builder.param(K::Int, "N").objectProperty("Shapes", childClass).dim(3).local(K::Int, "J").returns(K::Int);
    probe = builder.build();
    const UProperty* shapes = probe->findProperty(Name("Shapes"));
    const UProperty* j = probe->findProperty(Name("J"));
    const UProperty* n = probe->findProperty(Name("N"));
    Bytecode code;
    code.let().element().intConst(0).local(shapes).instance(field("Other"));
    code.let().element().intConst(2).local(shapes).instance(field("Other"));
    code.let().local(j).local(n);
    contextAt = code.here() + 1;
    code.op(token::Return)
        .context(Bytecode().element().local(j).local(shapes),
                 Bytecode().op(token::VirtualFunction).name(Name("Measure")).local(n).end());
    probe->code = code.bytes();

    EXPECT_EQ(both(child, 0).value, 10);
    EXPECT_EQ(opAt(contextAt), verified::context);
    EXPECT_EQ(both(grand, 2).value, 102);
    EXPECT_EQ(both(odd, 0).value, 7);
    const Outcome none = both(child, 1);
    EXPECT_EQ(none.value, 0);
    EXPECT_NE(none.printed.find("accessed None"), std::string::npos) << none.printed;
    const Outcome past = both(grand, 7);
    EXPECT_EQ(past.value, 107);
    EXPECT_NE(past.printed.find("array index out of bounds 7/3"), std::string::npos) << past.printed;
    const Outcome before = both(child, -4);
    EXPECT_EQ(before.value, 6);
    EXPECT_NE(before.printed.find("array index out of bounds -4/3"), std::string::npos) << before.printed;
}

} // namespace
} // namespace hv::test
