// The frame's operand reads and the helpers natives use for their parameters.

#include "ScriptTest.h"

#include "core/UProperty.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"

#include <stdexcept>

namespace hv::test {
namespace {

using FrameOperations = ScriptTest;

TEST_F(FrameOperations, OperandsAreLittleEndianAndBoundedByTheCode) {
    Bytecode code;
    code.u8(0xFE).u16(0x1234).u32(0x89ABCDEF).f32(-2.5f).object(other).name(Name("Operand"));
    // The zero is read back as a null object. The 0xFFFFFFF0 is read as a name and comes out as
    // None instead of raising an error.
    code.u32(0).u32(0xFFFFFFF0).u8(7);
    load(code);
    EXPECT_EQ(frame.readByte(), 0xFE);
    EXPECT_EQ(frame.readU16(), 0x1234);
    EXPECT_EQ(frame.readU32(), 0x89ABCDEFu);
    EXPECT_EQ(frame.readFloat(), -2.5f);
    EXPECT_EQ(readObject(frame), other);
    EXPECT_EQ(frame.readName(), Name("Operand"));
    EXPECT_EQ(readObject(frame), nullptr);
    EXPECT_TRUE(frame.readName().isNone());
    EXPECT_EQ(frame.peekToken(), 7);
    // One byte is left where two are needed. The failed read must not move the frame, so the next
    // readByte still gets the 7.
    EXPECT_THROW(frame.readU16(), std::runtime_error);
    EXPECT_EQ(frame.readByte(), 7);
    // At the end of the code peeking answers -1, while reading throws.
    EXPECT_EQ(frame.peekToken(), -1);
    EXPECT_THROW(frame.readByte(), std::runtime_error);
}

TEST_F(FrameOperations, JumpsAndSkipsStayInsideTheCode) {
    load(Bytecode().u32(0).u32(0));
    frame.jumpTo(5);
    EXPECT_EQ(frame.code, runFunction->code.data() + 5);
    frame.skip(2);
    EXPECT_EQ(frame.code, runFunction->code.data() + 7);
    // From offset 7 a skip of 100 is cut to offset 8, one past the last byte, and the jump to
    // 0xFFFF ends there too.
    frame.skip(100);
    EXPECT_EQ(frame.code, runFunction->code.data() + 8);
    frame.jumpTo(0xFFFF);
    EXPECT_EQ(frame.code, runFunction->code.data() + 8);
}

TEST_F(FrameOperations, SkipAndEndOfParametersAreConsumedOnlyWhenNext) {
    load(Bytecode().op(token::Skip).u16(0x0203).end().intConst(1));
    // The first call takes the Skip token with its word and returns the word. The second finds the
    // end token next, returns 0 and moves nothing, which leaves that token for endParameters.
    EXPECT_EQ(frame.peekSkip(), 0x0203);
    EXPECT_EQ(frame.peekSkip(), 0);
    frame.endParameters();
    EXPECT_EQ(frame.peekToken(), token::IntConstant);
    frame.endParameters();
    EXPECT_EQ(frame.peekToken(), token::IntConstant);
}

TEST_F(FrameOperations, BoolArguments) {
    // A bool is held as an int, and 2 must count as true just as 1 does.
    localValue<int32_t>("Flag") = 2;
    load(Bytecode().local(local("Flag")).op(token::IntZero).end());
    EXPECT_TRUE(evalOptionalBool(frame, false));
    EXPECT_FALSE(evalBool(frame));
    EXPECT_TRUE(evalOptionalBool(frame, true)); // left out: the 0x16 stays
    EXPECT_FALSE(evalOptionalBool(frame, false));
    EXPECT_EQ(frame.peekToken(), token::EndOfParameters);
}

TEST_F(FrameOperations, ParameterCodeReadsAPreparedParameterBlock) {
    ClassBuilder holder("Holder", objectClass, package("Test"));
    UFunction* f = holder.function("F")
                       .functionFlags(FunctionFlags::Native)
                       .param(PropertyKind::Int, "A")
                       .param(PropertyKind::String, "B")
                       .build();
    StructValue parameters(f);
    parameters.at<int32_t>("A") = 12;
    parameters.at<std::string>("B") = "twelve";
    // The call frame runs the function's own parameter code, with the prepared block as its
    // locals, so each stepFrame below fetches the next parameter from the block.
    Frame call{thing, f, f->parameterCode.data(), parameters.data()};

    int32_t a = 0;
    std::string b;
    stepFrame(call, thing, &a, ResultType::bytes(4));
    stepFrame(call, thing, &b, ResultType::string());
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, "twelve");
    // The frame remembers where the last parameter lives in the block, not the address of the copy
    // in b.
    EXPECT_EQ(call.lvalueAddress, parameters.address("B"));
    call.endParameters();
    EXPECT_EQ(call.peekToken(), -1);
    EXPECT_THROW(call.readByte(), std::runtime_error);
}

TEST_F(FrameOperations, RunToEndMakesTheFrameCurrentAndRestoresThePreviousOne) {
    // Static, so that the lambda needs no capture and still converts to a plain function pointer.
    static Frame* seen = nullptr;
    Frame outer;
    CurrentFrameScope running(&outer);
    registerNative(210, [](UObject*, Frame& f, void*) {
        seen = vmGlobals().currentFrame;
        f.endParameters();
    });
    run(Bytecode().native(210).end());
    EXPECT_EQ(seen, &frame);
    EXPECT_EQ(vmGlobals().currentFrame, &outer);

    // Running this token throws, and the previous frame must come back on that way out too.
    EXPECT_THROW(run(Bytecode().op(token::LabelTable)), std::runtime_error);
    EXPECT_EQ(vmGlobals().currentFrame, &outer);
}

} // namespace
} // namespace hv::test
