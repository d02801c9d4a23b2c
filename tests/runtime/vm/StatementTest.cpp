// Statements: assignment, jumps, switch, return and stop, and how a frame ends.

#include "ScriptTest.h"

#include "core/UProperty.h"
#include "package/PackageRegistry.h"
#include "support/StderrCapture.h"
#include "vm/VmGlobals.h"

#include <functional>

namespace hv::test {
namespace {

using Statement = ScriptTest;

TEST_F(Statement, AssignmentWritesThroughElementsAndMembers) {
    Bytecode code;
    // Operands are nested from the outside in: an element has its index before the array, a member
    // has its property before the struct. This line is Numbers[2] = 99.
    code.let().element().intConst(2).local(local("Numbers")).intConst(99);
    code.let().member(member(vectorStruct, "Z")).local(local("Position")).floatConst(-1.5f);
    code.let().member(member(taggedStruct, "Text")).instance(field("Pair")).stringConst("tagged");
    code.op(token::LetBool).local(local("Flag")).boolConst(true);
    run(code);
    EXPECT_EQ(localValue<int32_t>("Numbers", 2), 99);
    // X and Y keep their zeros, so the write went to the member's own offset and size.
    EXPECT_EQ(localText("Position"), "(0,0,-1.5)");
    EXPECT_EQ(fieldText("Pair"), "(tagged,0)");
    EXPECT_EQ(localValue<int32_t>("Flag"), 1);
}

TEST_F(Statement, IndexingAnElementAgainStaysInsideTheArray) {
    Bytecode code;
    // The inner index already moves to element 3. Adding 3 again would reach index 6 of a
    // four-element array, but the value must land in element 3, with no warning.
    code.let().element().intConst(3).element().intConst(3).local(local("Numbers")).intConst(5);
    StderrCapture err;
    run(code);
    EXPECT_EQ(localValue<int32_t>("Numbers", 3), 5);
    EXPECT_EQ(err.text(), "");
}

TEST_F(Statement, AssignmentToSomethingThatIsNoVariableStillEvaluatesTheValue) {
    Bytecode code;
    // The outer assignment has the constant 1 as its target and the whole inner assignment as its
    // value. Count becomes 8 just if that value is evaluated although there is nowhere to store
    // it.
    code.let().intConst(1).let().local(local("Count")).intConst(8);
    run(code);
    EXPECT_EQ(localValue<int32_t>("Count"), 8);
}

TEST_F(Statement, AssignmentThroughANoneContextChangesNothing) {
    localValue<int32_t>("Count") = 3;
    Bytecode code;
    // The target is Count of None, and the value is the local Count, 3. The object's own Count
    // keeps its default 7, and one warning is written.
    code.let().context(Bytecode().none(), Bytecode().instance(field("Count"))).local(local("Count"));
    StderrCapture err;
    run(code);
    EXPECT_EQ(fieldValue<int32_t>("Count"), 7);
    EXPECT_EQ(err.text(), "script warning: accessed None (Thing0 in Test.Thing.Run)\n");
}

TEST_F(Statement, JumpsLoopUntilTheConditionFails) {
    // while (Flag) { Count = 5; Flag = false; } Ratio = 1;
    localValue<int32_t>("Flag") = 1;
    Bytecode code;
    const size_t top = code.here();
    code.op(token::JumpIfNot);
    // The jump target comes before the condition and is not known yet, so its two bytes are left
    // open and patched once the loop's end is reached.
    const size_t exit = code.hole();
    code.local(local("Flag"));
    code.let().local(local("Count")).intConst(5);
    code.let().local(local("Flag")).boolConst(false);
    code.op(token::Jump).u16(static_cast<uint16_t>(top));
    code.patch(exit, static_cast<uint16_t>(code.here()));
    code.let().local(local("Ratio")).floatConst(1);
    // The counter is shared by the whole VM, so it is reset to count this run alone.
    vmGlobals().runawayCount = 0;
    run(code);
    EXPECT_EQ(localValue<int32_t>("Count"), 5);
    EXPECT_EQ(localValue<float>("Ratio"), 1.0f);
    // Two tests of the condition and one jump back: true, back to the top, then false.
    EXPECT_EQ(vmGlobals().runawayCount, 3);
}

class Switch : public ScriptTest {
protected:
    // switch (value) { case first: Count = 1; break; case second: Count = 2; break; default: Count = -1; }
    void runSwitch(uint8_t valueSize, const Bytecode& value, const Bytecode& first, const Bytecode& second) {
        Bytecode code;
        code.op(token::Switch).u8(valueSize).append(value);
        std::vector<size_t> breaks;
        size_t link = 0;
        int32_t body = 1;
        for (const Bytecode* label : {&first, &second}) {
            // Each case begins with the offset of the next one, which is known when that next case
            // starts. Zero can mean that there is no earlier case, as offset 0 holds the switch
            // token.
            if (link)
                code.patch(link, static_cast<uint16_t>(code.here()));
            code.op(token::Case);
            link = code.hole();
            code.append(*label);
            code.let().local(local("Count")).intConst(body++);
            code.op(token::Jump);
            breaks.push_back(code.hole());
        }
        // The second case links to the default, which has the DefaultCase mark where its link
        // would be and no label value after it.
        code.patch(link, static_cast<uint16_t>(code.here()));
        code.op(token::Case).u16(token::DefaultCase);
        code.let().local(local("Count")).intConst(-1);
        // Each body's jump leads past the default's body, which is the end of the code.
        for (size_t at : breaks)
            code.patch(at, static_cast<uint16_t>(code.here()));
        localValue<int32_t>("Count") = 0;
        run(code);
    }
};

TEST_F(Switch, ComparesBytesIntsStringsNamesAndObjects) {
    struct Case {
        const char* what;
        uint8_t size;
        Bytecode value, first, second;
        int32_t expected;
    };
    // The size is 0 for strings, which are compared as text without regard to case: "ABC" passes
    // over "abd" and matches "abc", so the second body runs. Ints are compared whole, so -7 does
    // not match 7.
    const Case cases[] = {
        {"byte", 1, Bytecode().byteConst(3), Bytecode().byteConst(1), Bytecode().byteConst(3), 2},
        {"int", 4, Bytecode().intConst(-7), Bytecode().intConst(-7), Bytecode().intConst(7), 1},
        {"int without match", 4, Bytecode().intConst(5), Bytecode().intConst(1), Bytecode().intConst(2), -1},
        {"string in another case", 0, Bytecode().stringConst("ABC"), Bytecode().stringConst("abd"),
         Bytecode().stringConst("abc"), 2},
        {"name", 4, Bytecode().nameConst(Name("Second")), Bytecode().nameConst(Name("First")),
         Bytecode().nameConst(Name("SECOND")), 2},
        {"object", 8, Bytecode().objectConst(other), Bytecode().objectConst(thing),
         Bytecode().objectConst(other), 2},
        {"None", 8, Bytecode().none(), Bytecode().objectConst(thing), Bytecode().none(), 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        runSwitch(row.size, row.value, row.first, row.second);
        EXPECT_EQ(localValue<int32_t>("Count"), row.expected);
    }
}

TEST_F(Switch, AByteValueComparesEightBytesOfItsBuffer) {
    // The case value is an int 3 in the buffer: the eight compared bytes equal those of the byte 3.
    runSwitch(1, Bytecode().byteConst(3), Bytecode().intConst(3), Bytecode().intConst(4));
    EXPECT_EQ(localValue<int32_t>("Count"), 1);
}

TEST_F(Switch, ABodyRunsIntoTheNextCase) {
    // switch (2) { case 2: Count = 1; case 5: Ratio = 2; }  and the chain ends with 0x0A 0xFFFF.
    Bytecode code;
    code.op(token::Switch).u8(4).intConst(2).op(token::Case);
    const size_t link = code.hole();
    code.intConst(2).let().local(local("Count")).intConst(1);
    // The first body has no jump at its end, so the code runs straight into the next case token.
    // That case must then be passed over without a comparison, link and label included, and its
    // body run although 5 is not 2.
    code.patch(link, static_cast<uint16_t>(code.here()));
    code.op(token::Case);
    const size_t last = code.hole();
    code.intConst(5).let().local(local("Ratio")).floatConst(2);
    code.patch(last, static_cast<uint16_t>(code.here()));
    code.op(token::Case).u16(token::DefaultCase);
    run(code);
    EXPECT_EQ(localValue<int32_t>("Count"), 1);
    EXPECT_EQ(localValue<float>("Ratio"), 2.0f);
}

TEST_F(Statement, ReturnStoresTheValueAndEndsTheFunction) {
    Bytecode code;
    code.op(token::Return).intConst(41);
    code.let().local(local("Count")).intConst(1);
    run(code);
    // The value goes to the ReturnValue local, and the assignment after the return is not reached,
    // so Count keeps its zero.
    EXPECT_EQ(localValue<int32_t>("ReturnValue"), 41);
    EXPECT_EQ(localValue<int32_t>("Count"), 0);
    EXPECT_EQ(frame.code, nullptr);

    localValue<int32_t>("ReturnValue") = 3;
    // A return of nothing leaves the return value alone. Locals last from one run to the next, so
    // the 3 set above is still there.
    run(Bytecode().op(token::Return).nothing());
    EXPECT_EQ(localValue<int32_t>("ReturnValue"), 3);
    EXPECT_EQ(frame.code, nullptr);
}

TEST_F(Statement, StopAndStrayEndOfParametersEndTheFrame) {
    // An end of parameters outside a call acts like a stop: the frame's code becomes null and the
    // assignment after it does not run.
    for (uint8_t ending : {token::Stop, token::EndOfParameters}) {
        SCOPED_TRACE(static_cast<int>(ending));
        Bytecode code;
        code.op(ending).let().local(local("Count")).intConst(1);
        run(code);
        EXPECT_EQ(localValue<int32_t>("Count"), 0);
        EXPECT_EQ(frame.code, nullptr);
    }
}

TEST_F(Statement, AJumpToOrPastTheEndEndsTheFrame) {
    // The jump itself takes 3 bytes, a token and a two-byte target, so 3 is exactly the end and
    // 0xFFFE is far past it. Both leave the frame at the end of the code and not at null, unlike a
    // return or a stop.
    for (uint16_t target : {uint16_t{3}, uint16_t{0xFFFE}}) {
        Bytecode code;
        code.op(token::Jump).u16(target);
        run(code);
        EXPECT_EQ(frame.code, runFunction->code.data() + runFunction->code.size());
    }
}

TEST_F(Statement, TheTokensWithoutEffect) {
    Bytecode code;
    // The last assignment shows that the tokens before it took exactly their own operands: one
    // byte too many or too few would make it start in the wrong place.
    code.nothing().op(token::NoOperation).op(token::IteratorPop).op(token::IteratorNext);
    code.op(token::EvaluateString).stringConst("dropped");
    code.op(token::Case).u16(token::DefaultCase);
    code.op(token::Iterator).let().local(local("Count")).intConst(4);
    run(code);
    EXPECT_EQ(localValue<int32_t>("Count"), 4);
}

TEST_F(Statement, NewWithEveryOperandLeftOutMakesAnObjectOfTheClassInTheEvaluatingObject) {
    Bytecode code;
    // New takes the outer, the name, the flags and the class, in that order. With the outer left
    // out, the object running the code becomes the outer.
    code.let().local(local("Other")).op(token::New).nothing().nothing().nothing().objectConst(thingClass);
    run(code);
    UObject* made = localValue<UObject*>("Other");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, thing);
    EXPECT_NE(made, other);
    EXPECT_EQ(made->objectClass, thingClass);
    EXPECT_EQ(made->outer, thing);
    // The first object is called Thing0 too, but the new one lies inside it, so the names do not
    // clash.
    EXPECT_EQ(made->name, Name("Thing0")); // the first name generated for the class
    EXPECT_EQ(made->objectFlags, 0u);
    // Registered, with a copy of the class's defaults.
    ASSERT_LT(made->objectIndex, allObjects().size());
    EXPECT_EQ(allObjects()[made->objectIndex], made);
    EXPECT_EQ(valueOf<int32_t>(made, "Count"), 7);
    EXPECT_EQ(valueOf<std::string>(made, "Label"), "default");
}

TEST_F(Statement, NewKeepsOnlyTheScriptFlagsAndPutsObjectsWithoutOuterInTransient) {
    Bytecode code;
    // An outer of None is not the same as one left out: it puts the object in the Transient
    // package and not in the running object.
    code.let()
        .local(local("Other"))
        .op(token::New)
        .none()
        .nameConst(Name("Made"))
        .intConst(-1)
        .objectConst(thingClass);
    run(code);
    UObject* made = localValue<UObject*>("Other");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectClass, thingClass);
    EXPECT_EQ(made->outer, findOrCreatePackage(Name("Transient")));
    EXPECT_EQ(made->name, Name("Made"));
    // The flags operand -1 has all 32 bits set, so what remains is the set of bits that scripts
    // may give: 0, 2, 14 and 20 to 22.
    EXPECT_EQ(made->objectFlags, 0x704005u);

    // A class operand that is no class makes nothing.
    const size_t objectCount = allObjects().size();
    code = Bytecode();
    code.let().local(local("Other")).op(token::New).nothing().nothing().nothing().objectConst(other);
    run(code);
    // Other still held the object made above, so None shows that the failed New did store its
    // empty result.
    EXPECT_EQ(localText("Other"), "None");
    EXPECT_EQ(allObjects().size(), objectCount);
}

} // namespace
} // namespace hv::test
