// Code that is not well formed: every fault throws the runtime error and leaves memory untouched.

#include "ScriptTest.h"

#include "core/UProperty.h"
#include "support/StderrCapture.h"
#include "vm/FrameOperations.h"
#include "vm/PreparedCode.h"
#include "vm/RunCode.h"
#include "vm/VerifiedCode.h"

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace hv::test {
namespace {

class Fault : public ScriptTest {
protected:
    struct Case {
        const char* what;
        std::function<void(Bytecode&)> code;
        std::string message;
    };

    void check(const std::vector<Case>& cases) {
        for (const Case& row : cases) {
            SCOPED_TRACE(row.what);
            Bytecode code;
            row.code(code);
            try {
                run(code);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), row.message);
            }
            EXPECT_EQ(localValue<int32_t>("Count"), 0);
            EXPECT_EQ(localText("Label"), "");
        }
    }
};

TEST_F(Fault, TokensThatAreNotExecuted) {
    std::vector<Case> cases;
    for (int t : {0x03, 0x0C, 0x10, 0x35, 0x37, 0x5B, 0x5F})
        cases.push_back({"token", [t](Bytecode& c) { c.op(static_cast<uint8_t>(t)); },
                         "unknown bytecode token " + std::to_string(t) + " in Test.Thing.Run"});
    cases.push_back({"inside an expression", [this](Bytecode& c) { c.let().local(local("Count")).op(0x35); },
                     "unknown bytecode token 53 in Test.Thing.Run"});
    check(cases);
}

TEST_F(Fault, ReadsPastTheEndOfTheCode) {
    const std::string message = "unexpected end of bytecode in Test.Thing.Run";
    check({
        {"int operand", [](Bytecode& c) { c.op(token::IntConstant).u16(1); }, message},
        {"object operand", [](Bytecode& c) { c.op(token::LocalVariable).u8(1); }, message},
        {"string without end", [](Bytecode& c) { c.op(token::StringConstant).u8('a').u8('b'); },
         "unterminated string constant in Test.Thing.Run"},
        {"wide string without end", [](Bytecode& c) { c.op(token::WideStringConstant).u16('a'); }, message},
        {"missing value", [this](Bytecode& c) { c.let().local(local("Count")); }, message},
        {"missing end of parameters", [](Bytecode& c) { c.native(360).intConst(1); }, message},
        {"extended native without its byte", [](Bytecode& c) { c.op(0x61); }, message},
        {"switch without cases", [](Bytecode& c) { c.op(token::Switch).u8(4).intConst(1); }, message},
        {"context member cut off",
         [this](Bytecode& c) {
             c.let().local(local("Count")).op(token::Context).objectConst(other).u16(200).u8(0);
         },
         message},
    });
}

TEST_F(Fault, VariableOperandsOutsideTheirBlock) {
    ClassBuilder otherBuilder("Unrelated", objectClass, package("Test"));
    otherBuilder.intProperty("Foreign");
    UFunction* elsewhere = otherBuilder.function("Elsewhere").local(PropertyKind::String, "Far").build();
    UClass* unrelated = otherBuilder.build();
    UProperty* loose = makeProperty(PropertyKind::String, "Loose", runFunction);
    auto invalid = [](int t) {
        return "invalid operand of bytecode token " + std::to_string(t) + " in Test.Thing.Run";
    };
    check({
        {"local that is no property", [this](Bytecode& c) { c.op(token::LocalVariable).object(thingClass); },
         invalid(0)},
        {"local index 0", [](Bytecode& c) { c.op(token::LocalVariable).u32(0); }, invalid(0)},
        {"local of another function",
         [&](Bytecode& c) { c.let().local(elsewhere->findProperty(Name("Far"))).stringConst("x"); },
         invalid(0)},
        {"local the function did not lay out", [&](Bytecode& c) { c.let().local(loose).stringConst("x"); },
         invalid(0)},
        {"native parameter of a class",
         [this](Bytecode& c) { c.op(token::NativeParameter).object(field("Count")); }, invalid(41)},
        {"instance variable of an unrelated class",
         [&](Bytecode& c) { c.let().instance(unrelated->findProperty(Name("Foreign"))).intConst(1); },
         invalid(1)},
        {"instance variable that is a local", [this](Bytecode& c) { c.instance(local("Count")); },
         invalid(1)},
        {"default variable of an unrelated class",
         [&](Bytecode& c) { c.defaults(unrelated->findProperty(Name("Foreign"))); }, invalid(2)},
        {"struct member without struct", [this](Bytecode& c) { c.member(local("Count")).none(); },
         invalid(54)},
        {"struct comparison of no struct",
         [this](Bytecode& c) { c.op(token::StructEqual).object(other).none().none(); }, invalid(50)},
        {"final call of no function", [this](Bytecode& c) { c.op(token::FinalFunction).object(other).end(); },
         invalid(28)},
        {"cast to no class", [this](Bytecode& c) { c.op(token::DynamicCast).object(other).none(); },
         invalid(46)},
    });
}

TEST_F(Fault, LocalsInCodeWithoutLocals) {
    frame.locals = nullptr;
    Bytecode code;
    code.local(local("Count"));
    EXPECT_THROW(run(code), std::runtime_error);
    EXPECT_THROW(run(Bytecode().op(token::Return).intConst(1)), std::runtime_error);
}

TEST_F(Fault, ValuesOfTheWrongTypeForTheirStorage) {
    const std::string message = "value of the wrong type for its storage in Test.Thing.Run";
    check({
        {"string into an int", [this](Bytecode& c) { c.let().local(local("Count")).stringConst("12"); },
         message},
        {"int into a string", [this](Bytecode& c) { c.let().local(local("Label")).intConst(12); }, message},
        {"float into an object", [this](Bytecode& c) { c.let().local(local("Other")).floatConst(1); },
         message},
        {"float as a context", [](Bytecode& c) { c.context(Bytecode().floatConst(1), Bytecode().self()); },
         message},
        {"int into a name", [this](Bytecode& c) { c.let().local(local("Tag")).intConst(3); }, message},
        {"vector into an int", [this](Bytecode& c) { c.let().local(local("Count")).vectorConst(1, 2, 3); },
         message},
        {"int into a byte", [this](Bytecode& c) { c.let().local(local("Small")).intConst(3); }, message},
        {"struct with a string into a vector",
         [this](Bytecode& c) { c.let().local(local("Position")).local(local("Pair")); }, message},
        {"string as an array index",
         [this](Bytecode& c) { c.element().stringConst("1").local(local("Numbers")); }, message},
        {"string switch on an int", [](Bytecode& c) { c.op(token::Switch).u8(4).stringConst("a"); }, message},
        {"conversion to a string into an int",
         [this](Bytecode& c) { c.let().local(local("Count")).op(0x53).intConst(1); }, message},
        {"conversion of a string from an int",
         [this](Bytecode& c) { c.let().local(local("Count")).op(0x4A).intConst(1); }, message},
        {"object as a condition", [this](Bytecode& c) { c.op(token::JumpIfNot).u16(0).objectConst(other); },
         message},
    });
}

TEST_F(Fault, ACaseLinkThatLeadsBackIsRefused) {
    Bytecode code;
    code.op(token::Switch).u8(4).intConst(1);
    const size_t first = code.here();
    code.op(token::Case).u16(static_cast<uint16_t>(first)).intConst(2);
    try {
        run(code);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "case link leads back in Test.Thing.Run");
    }
}

TEST_F(Fault, NestingWithoutEndIsRefusedBeforeTheStackRunsOut) {
    const std::function<void(Bytecode&)> levels[] = {
        [](Bytecode& c) { c.op(token::EvaluateString); },
        [](Bytecode& c) { c.op(token::Switch).u8(1); }, // two value buffers per level
        [this](Bytecode& c) { c.member(member(taggedStruct, "Text")); },
    };
    for (const auto& level : levels) {
        Bytecode code;
        for (int i = 0; i < 20000; ++i)
            level(code);
        try {
            run(code);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "bytecode nesting too deep in Test.Thing.Run");
        }
    }
    // The count comes back down: the same frame runs well-formed code afterwards.
    run(Bytecode().let().local(local("Count")).intConst(1));
    EXPECT_EQ(localValue<int32_t>("Count"), 1);
}

TEST_F(Fault, NestingWithoutEndStopsAtTheSamePlaceOnTheVerifiedWay) {
    // A verifiable first statement, then a call whose arguments the verifier cannot follow (a wide string)
    // and lead back into the call itself: each round nests one call deeper. Where the stack bound is met
    // depends on the bytes each round takes; wrapping the jump in conversions varies them.
    const bool preparedWas = vm::preparedCodeEnabled();
    for (int wrappers = 0; wrappers < 12; ++wrappers) {
        SCOPED_TRACE(wrappers);
        Bytecode code;
        code.let().local(local("Count")).intConst(1);
        const size_t cycle = code.here();
        code.op(token::VirtualFunction).name(Name("Missing"));
        code.op(token::WideStringConstant).wideText(u"x");
        for (int i = 0; i < wrappers; ++i)
            code.op(token::FirstConversion);
        code.op(token::Jump).u16(static_cast<uint16_t>(cycle)).end();
        const auto faultAt = [&](bool verifiedWay) {
            vm::setPreparedCodeEnabled(verifiedWay);
            load(code);
            const VerifiedCode verified = verifiedWay ? vm::verifyCode(runFunction) : VerifiedCode{};
            EXPECT_EQ(verified.usable, verifiedWay);
            frame.verified = verified.usable ? &verified : nullptr;
            StderrCapture quiet;
            try {
                runCode(frame);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "bytecode nesting too deep in Test.Thing.Run");
            }
            frame.verified = nullptr;
            return frame.code - runFunction->code.data();
        };
        const ptrdiff_t checked = faultAt(false);
        EXPECT_GE(checked, static_cast<ptrdiff_t>(cycle));
        EXPECT_EQ(faultAt(true), checked);
    }
    vm::setPreparedCodeEnabled(preparedWas);
}

TEST_F(Fault, APositionOutsideAnyKnownCodeReadsNothing) {
    const uint8_t stray[] = {token::IntOne};
    frame.code = stray;
    EXPECT_EQ(frame.peekToken(), -1);
    EXPECT_THROW(frame.readByte(), std::runtime_error);
    runToEnd(frame);
    EXPECT_EQ(frame.code, stray);
}

} // namespace
} // namespace hv::test
