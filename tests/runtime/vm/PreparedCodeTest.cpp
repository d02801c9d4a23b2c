// Prepared code: operands found valid the first time a piece of code runs are trusted when it runs again,
// with the same values, warnings and faults as the checked way; changed bytes or layouts are checked
// again.

#include "ScriptTest.h"

#include "core/UProperty.h"
#include "support/StderrCapture.h"
#include "vm/fast/PreparedCode.h"
#include "vm/interpreter/FrameOperations.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

class PreparedCode : public ScriptTest {
protected:
    PreparedCode() {
        // Copy(int A, out int B) returns int { B = A; return A; }
        FunctionBuilder copy(thingClass, "Copy");
        copy.param(K::Int, "A").outParam(K::Int, "B").returns(K::Int);
        copyFunction = copy.build();
        const UProperty* a = copyFunction->findProperty(Name("A"));
        const UProperty* b = copyFunction->findProperty(Name("B"));
        Bytecode body;
        body.let().local(b).local(a);
        body.op(token::Return).local(a);
        copyFunction->code = body.bytes();
    }

    // Reads and writes every kind of variable operand, calls a script function, warns once.
    Bytecode program() const {
        Bytecode code;
        code.let().local(local("Count")).instance(field("Count"));
        code.let().local(local("Label")).defaults(field("Label"));
        code.let().element().intConst(9).local(local("Numbers")).local(local("Count"));
        code.let().member(member(taggedStruct, "Value")).instance(field("Pair")).local(local("Count"));
        code.let().instance(field("Count")).op(token::FinalFunction).object(copyFunction);
        code.intConst(3).local(local("Count")).end();
        code.let().local(local("Count")).op(token::FinalFunction).object(copyFunction);
        code.instance(field("Count")).instance(field("Count")).end();
        return code;
    }

    // The program run `times` times over; its values and what it printed.
    std::string runProgram(int times) {
        StderrCapture capture;
        load(program());
        for (int i = 0; i < times; ++i) {
            frame.code = runFunction->code.data();
            runToEnd(frame);
        }
        std::string values;
        for (const char* name : {"Count", "Label"})
            values += localText(name) + ",";
        for (int i = 0; i < 4; ++i)
            values += localText("Numbers", i) + ",";
        for (const char* name : {"Count", "Pair"})
            values += fieldText(name) + ",";
        return values + capture.text();
    }

    UFunction* copyFunction = nullptr;
};

TEST_F(PreparedCode, RunningAgainGivesWhatTheCheckedWayGives) {
    vm::setPreparedCodeEnabled(false);
    const std::string checked = runProgram(3);
    fieldValue<int32_t>("Count") = 7;
    vm::setPreparedCodeEnabled(true);
    EXPECT_EQ(runProgram(3), checked);
    EXPECT_NE(checked.find("array index out of bounds 9/4"), std::string::npos);
}

TEST_F(PreparedCode, AnOperandChangedInPlaceIsCheckedAgain) {
    load(Bytecode().let().local(local("Count")).intConst(5));
    runToEnd(frame);
    ASSERT_EQ(localValue<int32_t>("Count"), 5);
    // The same bytes with the local operand turned into the class's variable of the same name: a local
    // token naming no local of the function is a fault, prepared or not.
    const uint32_t index = field("Count")->objectIndex;
    for (int i = 0; i < 4; ++i)
        runFunction->code[2 + i] = static_cast<uint8_t>(index >> (8 * i));
    frame.code = runFunction->code.data();
    EXPECT_THROW(runToEnd(frame), std::runtime_error);
}

TEST_F(PreparedCode, AnOperandUnderAnotherTokenIsCheckedAgain) {
    // Body bytes replaced in place (same buffer, same size) keep the node's prepared form current; an
    // operand prepared for one token must not be trusted under another. Both ways round: a local's
    // property taken as a function, and a function taken as a local's property.
    struct Case {
        uint8_t before;
        uint8_t after;
        const UObject* operand;
        const char* message;
    };
    const Case cases[] = {
        {token::LocalVariable, token::FinalFunction, local("Count"),
         "invalid operand of bytecode token 28 in Test.Thing.Run"},
        {token::FinalFunction, token::LocalVariable, copyFunction,
         "invalid operand of bytecode token 0 in Test.Thing.Run"},
    };
    for (const Case& c : cases) {
        // The operand's token at offset 0 and the operand at 1..4; the function's arguments follow.
        Bytecode code;
        code.op(c.before).object(c.operand).intConst(1).local(local("Count")).end();
        load(code);
        StderrCapture quiet;
        runToEnd(frame);
        const uint8_t* start = runFunction->code.data();
        runFunction->code[0] = c.after;
        ASSERT_EQ(runFunction->code.data(), start);
        frame.code = start;
        try {
            runToEnd(frame);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(PreparedCode, AVariableMovedOutOfItsBlockIsCheckedAgain) {
    load(Bytecode().let().local(local("Count")).instance(field("Count")));
    runToEnd(frame);
    runToEnd((frame.code = runFunction->code.data(), frame));
    ASSERT_EQ(localValue<int32_t>("Count"), 7);
    field("Count")->offset = thing->propertyBlockSize;
    frame.code = runFunction->code.data();
    EXPECT_THROW(runToEnd(frame), std::runtime_error);
}

TEST_F(PreparedCode, ACalledFunctionsNewCodeRunsAtItsNextCall) {
    // Count = Copy(3, Count), run once to verify Copy, then again after Copy's code was replaced: the
    // second call runs the new code, never the form verified for the old.
    const UProperty* a = copyFunction->findProperty(Name("A"));
    const UProperty* b = copyFunction->findProperty(Name("B"));
    Bytecode sameSize; // B = A; return 9
    sameSize.let().local(b).local(a);
    sameSize.op(token::Return).intConst(9);
    Bytecode longer; // B = A; B = A; return 11
    longer.let().local(b).local(a).let().local(b).local(a);
    longer.op(token::Return).intConst(11);
    Bytecode shorter; // return 13
    shorter.op(token::Return).intConst(13);
    struct Case {
        const char* name;
        const Bytecode* code;
        bool inPlace; // the same buffer rewritten (and cut short), else a new buffer
        int32_t count;
    };
    const Case cases[] = {
        {"same size, new buffer", &sameSize, false, 9},
        {"same size, in place", &sameSize, true, 9},
        {"longer", &longer, false, 11},
        {"shorter, new buffer", &shorter, false, 13},
        {"shorter, in place", &shorter, true, 13},
    };
    const std::vector<uint8_t> original = copyFunction->code;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copyFunction->code = original;
        load(Bytecode().let().local(local("Count")).op(token::FinalFunction).object(copyFunction).intConst(3)
                 .local(local("Count")).end());
        runToEnd(frame);
        ASSERT_EQ(localValue<int32_t>("Count"), 3);
        const uint8_t* before = copyFunction->code.data();
        if (c.inPlace) {
            std::copy(c.code->bytes().begin(), c.code->bytes().end(), copyFunction->code.begin());
            copyFunction->code.resize(c.code->bytes().size());
            ASSERT_EQ(copyFunction->code.data(), before);
        } else {
            copyFunction->code = std::vector<uint8_t>(c.code->bytes());
        }
        frame.code = runFunction->code.data();
        runToEnd(frame);
        EXPECT_EQ(localValue<int32_t>("Count"), c.count);
    }
}

} // namespace
} // namespace hv::test
