// Code that is not well formed: every fault throws the runtime error and leaves memory untouched.

#include "ScriptTest.h"

#include "core/UProperty.h"
#include "support/StderrCapture.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/RunCode.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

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
    // Each level is the first token of the next: the expression refused is the one past the bound of
    // levels, whatever stack each level takes.
    const std::function<void(Bytecode&)> levels[] = {
        [](Bytecode& c) { c.op(token::EvaluateString); },
        [](Bytecode& c) { c.op(token::Switch).u8(1); }, // two value buffers per level
        [this](Bytecode& c) { c.member(member(taggedStruct, "Text")); },
    };
    for (const auto& level : levels) {
        Bytecode code;
        for (int i = 0; i < 20000; ++i)
            level(code);
        const size_t levelSize = code.here() / 20000;
        try {
            run(code);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "bytecode nesting too deep in Test.Thing.Run");
        }
        EXPECT_EQ(static_cast<size_t>(frame.code - runFunction->code.data()), maxExpressionLevels * levelSize);
    }
    // The count comes back down: the same frame runs well-formed code afterwards.
    run(Bytecode().let().local(local("Count")).intConst(1));
    EXPECT_EQ(localValue<int32_t>("Count"), 1);
}

TEST_F(Fault, NestingWithoutEndStopsAtTheSameExpressionEitherWay) {
    // After a verifiable first statement, each shape is a round of code, a wide string (the verifier
    // follows no further), conversions and a jump back to the round's start: each round runs inside the one
    // before it. The level of every expression of a round is known, and so is the first expression that
    // reaches the level past the bound, L + 1, and is refused. The verified way runs what comes before the
    // wide string fast.
    constexpr int refused = maxExpressionLevels + 1;
    constexpr uint8_t floatToInt = 0x44;
    constexpr uint8_t intToFloat = 0x3F;
    ClassBuilder calleeBuilder("Callee", objectClass, package("Test"));
    UFunction* take = calleeBuilder.function("Take")
                          .param(PropertyKind::String, "A")
                          .param(PropertyKind::Int, "B")
                          .param(PropertyKind::Int, "C")
                          .build();
    UFunction* nest = calleeBuilder.function("Nest")
                          .param(PropertyKind::Int, "A")
                          .param(PropertyKind::String, "B")
                          .param(PropertyKind::Int, "C")
                          .param(PropertyKind::Int, "D")
                          .build();
    UFunction* deep = calleeBuilder.function("Deep").local(PropertyKind::Int, "X").build();
    calleeBuilder.build();
    const auto conversions = [](Bytecode& c, int count) {
        for (int i = count; i > 0; --i)
            c.op(i % 2 ? intToFloat : floatToInt);
    };
    const auto missing = [](Bytecode& c) { c.op(token::VirtualFunction).name(Name("Missing")); };
    // Deep's body: X = four conversions around X, a statement of 6 levels.
    Bytecode deepBody;
    deepBody.let().local(deep->findProperty(Name("X")));
    conversions(deepBody, 4);
    deepBody.local(deep->findProperty(Name("X"))).op(token::Return).nothing();
    deep->code = deepBody.bytes();
    EXPECT_TRUE(vm::verifyCode(deep).usable);
    struct Shape {
        std::string what;
        std::function<void(Bytecode&)> round; // up to the wide string
        int aroundJump;                       // conversions
        size_t faultAt;                       // from the round's start
        std::vector<size_t> verified;         // expressions of the round verified
        const char* node = "Test.Thing.Run";  // the function whose expression is refused
    };
    std::vector<Shape> shapes = {
        // A call of no function evaluates and drops its arguments one level below it: the call of round
        // r is at level r + 1, the wide string and the jump at r + 2, so round L - 1's wide string is refused.
        {"call of no function", missing, 0, 5, {}},
        // Three conversions put the jump at r + 5, refused in round L - 4.
        {"conversions around the jump", missing, 3, 13, {}},
        // A verified first argument, four conversions around a local: the local at r + 6 in round L - 5.
        {"verified argument",
         [&](Bytecode& c) {
             missing(c);
             conversions(c, 4);
             c.local(local("Count"));
         },
         0, 9, {5, 9}},
        // A verified call whose verified first argument nests deeper than the call: four conversions
        // around a local, as above; the wide string and the jump are the second and third arguments and
        // the next round the fourth.
        {"verified call with a deeper argument",
         [&](Bytecode& c) {
             c.op(token::FinalFunction).object(nest);
             conversions(c, 4);
             c.local(local("Count"));
         },
         0, 9, {0, 5, 9}},
        // A verified call of Deep as the first argument: Deep's statement at r + 3, its innermost X at
        // r + 8, refused in round L - 7 inside Deep; the round's position is after the call.
        {"body of a verified call",
         [&](Bytecode& c) {
             missing(c);
             c.op(token::FinalFunction).object(deep).end();
         },
         0, 11, {5}, "Test.Callee.Deep"},
    };
    // An assignment of k conversions around a verified call of Take, whose third argument is the next
    // round: each round adds k + 2 levels to b. The assignment is at b + 1, its variable at b + 2 (offset
    // 1), the conversions at b + 2 to b + k + 1 (offsets 6 to k + 5), the call at b + k + 2 (offset k + 6),
    // the wide string at b + k + 3 (offset k + 11). The levels each round adds are b + 2 to b + k + 3.
    // With the bound at 1536: k = 3 the variable, 5 a conversion, 27 the call, 1 and 2 the wide string.
    for (int k : {1, 2, 3, 5, 27}) {
        const int j = 2 + (refused - 2) % (k + 2); // the level refused, from b
        const int faultAt = j == 2 ? 1 : j <= k + 1 ? j + 4 : j == k + 2 ? k + 6 : k + 11;
        shapes.push_back({"assignment of a call, conversions: " + std::to_string(k),
                          [&, k](Bytecode& c) {
                              c.let().local(local("Count"));
                              conversions(c, k);
                              c.op(token::FinalFunction).object(take);
                          },
                          0, static_cast<size_t>(faultAt), {0, 1, 6, static_cast<size_t>(k + 6)}});
    }
    const bool preparedWas = vm::preparedCodeEnabled();
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        Bytecode code;
        code.let().local(local("Count")).intConst(1);
        const size_t round = code.here();
        shape.round(code);
        code.op(token::WideStringConstant).wideText(u"x");
        conversions(code, shape.aroundJump);
        code.op(token::Jump).u16(static_cast<uint16_t>(round)).end();
        const auto faultAt = [&](bool verifiedWay) {
            vm::setPreparedCodeEnabled(verifiedWay);
            load(code);
            const VerifiedCode verified = verifiedWay ? vm::verifyCode(runFunction) : VerifiedCode{};
            EXPECT_EQ(verified.usable, verifiedWay);
            for (size_t at : verifiedWay ? shape.verified : std::vector<size_t>{})
                EXPECT_NE(verified.ops[round + at].run, nullptr) << at;
            frame.verified = verified.usable ? &verified : nullptr;
            StderrCapture quiet;
            try {
                runCode(frame);
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(e.what(), "bytecode nesting too deep in " + std::string(shape.node));
            }
            frame.verified = nullptr;
            return static_cast<size_t>(frame.code - runFunction->code.data());
        };
        EXPECT_EQ(faultAt(false), round + shape.faultAt);
        EXPECT_EQ(faultAt(true), round + shape.faultAt);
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
