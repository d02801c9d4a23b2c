/*
 * Runs bytecode one expression at a time. stepFrame takes the verified operation at the position
 * when its value type and nesting levels fit, and otherwise hands over to stepFrameChecked, which
 * reads a token and dispatches it through a table built at compile time or, for native indices, to
 * nativeCall. The helpers in the tokens namespace give the handlers their operands and check a
 * value against its storage before it is written. Statements and dropped arguments take the same
 * path with a null result.
 */
#include "vm/interpreter/Interpreter.h"

#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/fast/VerifiedCode.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/StorageTypes.h"
#include "vm/interpreter/Tokens.h"

#include <array>

namespace hv {

namespace {

using namespace tokens;

// One slot for each token up to the last conversion; stepFrameChecked must test a token against
// this count before it indexes the table.
constexpr size_t handledTokenCount = token::LastConversion + 1;

constexpr std::array<Handler, handledTokenCount> makeHandlers() {
    std::array<Handler, handledTokenCount> table{};
    // Filling the table first means that a token without an entry below reaches invalidToken
    // instead of calling a null pointer.
    for (auto& handler : table)
        handler = invalidToken;
    table[token::LocalVariable] = localVariable;
    table[token::InstanceVariable] = instanceVariable;
    table[token::DefaultVariable] = defaultVariable;
    table[token::Return] = returnToken;
    table[token::Switch] = switchToken;
    table[token::Jump] = jump;
    table[token::JumpIfNot] = jumpIfNot;
    table[token::Stop] = stop;
    table[token::Assert] = assertToken;
    table[token::Case] = caseToken;
    table[token::Nothing] = nothing;
    table[token::GotoLabel] = gotoLabel;
    table[token::EvaluateString] = evaluateString;
    table[token::Let] = assignment;
    table[token::New] = newObject;
    table[token::ClassContext] = classContext;
    table[token::ClassCast] = classCast;
    table[token::LetBool] = assignment;
    table[token::NoOperation] = nothing;
    table[token::EndOfParameters] = endOfParameters;
    table[token::Self] = self;
    table[token::Context] = objectContext;
    table[token::ArrayElement] = arrayElement;
    table[token::VirtualFunction] = virtualCall;
    table[token::FinalFunction] = finalCall;
    table[token::IntConstant] = intConstant;
    table[token::FloatConstant] = floatConstant;
    table[token::StringConstant] = stringConstant;
    table[token::ObjectConstant] = objectConstant;
    table[token::NameConstant] = nameConstant;
    table[token::RotatorConstant] = rotatorConstant;
    table[token::VectorConstant] = vectorConstant;
    table[token::ByteConstant] = byteConstant;
    table[token::IntZero] = intZero;
    table[token::IntOne] = intOne;
    table[token::True] = trueConstant;
    table[token::False] = falseConstant;
    table[token::NativeParameter] = localVariable;
    table[token::NoObject] = noObject;
    table[token::IntConstantByte] = intConstantByte;
    table[token::DynamicCast] = objectCast;
    // runIterator acts on these two tokens itself when they begin a statement of its loop body;
    // met elsewhere, they go to the same handler as Nothing.
    table[token::IteratorPop] = nothing;
    table[token::IteratorNext] = nothing;
    table[token::StructEqual] = structEqual;
    table[token::StructNotEqual] = structNotEqual;
    table[token::WideStringConstant] = wideStringConstant;
    table[token::StructMember] = structMember;
    table[token::GlobalFunction] = globalCall;
    for (size_t t = token::FirstConversion; t <= token::LastConversion; ++t)
        table[t] = conversion;
    return table;
}

constexpr std::array<Handler, handledTokenCount> handlers = makeHandlers();

} // namespace

namespace tokens {

// The order of the two types matters, because the test is not symmetric: 12 plain bytes of storage
// take a 4-byte value, but 4 bytes of storage refuse a 12-byte one.
void checkResult(const Frame& frame, const ResultType& storage, const ResultType& value) {
    if (!storage.accepts(value))
        throwBytecodeFault(frame, "value of the wrong type for its storage");
}

void copyOut(const Frame& frame, void* result, const ResultType& type, const UProperty* property,
             const void* source) {
    if (!result)
        return;
    if (type.form() == ResultType::Form::Any) {
        property->copyValue(result, source);
        return;
    }
    // The cached type is used because this runs for each typed copy, and working a struct's type
    // out walks its members.
    const ResultType value = storageType(property);
    if (type.accepts(value)) {
        property->copyValue(result, source);
        return;
    }
    const UStruct* wanted = type.structType();
    // Second chance for a struct that extends the wanted one. A plain 24-byte struct is refused
    // above by plain 12-byte storage, yet passes here when it is a child of the 12-byte struct.
    if (!wanted || !value.structType() || !value.structType()->isChildOf(wanted))
        throwBytecodeFault(frame, "value of the wrong type for its storage");
    // Copying through the wanted struct, not the property, keeps the write within the storage the
    // caller has.
    wanted->copyStruct(result, source);
}

UProperty* readProperty(Frame& frame, uint8_t token) {
    // readObject gives null for index 0 or one past the list, and dynamic_cast keeps null as null,
    // so the one test below covers a missing object and one of the wrong kind.
    auto* property = dynamic_cast<UProperty*>(readObject(frame));
    if (!property)
        throwInvalidOperand(frame, token);
    return property;
}

void countJump(Frame& frame) {
    VmGlobals& vm = vmGlobals();
    // The counter is in the VM's globals, so jumps of different frames add up. Counting from 0,
    // the 10000001st jump raises the error.
    if (++vm.runawayCount > 10000000) {
        // Set back before the handler runs, so that a handler that throws leaves a counter that works.
        vm.runawayCount = 0;
        vm::criticalScriptError(frame, "Runaway loop detected (over 10000000 iterations)");
    }
}

} // namespace tokens

void stepFrame(Frame& frame, UObject* object, void* result) {
    stepFrame(frame, object, result, ResultType::any());
}

void stepFrame(Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (const VerifiedOp* op = vm::verifiedOp(frame)) {
        // A null result needs no type check, as nothing is written. With 1530 of 1536 levels
        // running, an operation of 6 levels runs here and one of 7 goes the checked way, which
        // throws at the exact expression that is too deep.
        if ((!result || op->writesNothing || vm::takes(type, op->valueType)) && levelsFit(op->levels)) {
            op->run(*op, frame, object, result, type);
            return;
        }
    }
    stepFrameChecked(frame, object, result, type);
}

void stepFrameChecked(Frame& frame, UObject* object, void* result, const ResultType& type) {
    // Held outside the loop, so an expression and the prefix tokens before it count as one level
    // together.
    ExpressionGuard guard(frame);
    for (;;) {
        const uint8_t t = frame.readByte();
        // Prefix tokens go on with the expression that follows them, with the same result.
        switch (t) {
        // What follows this prefix runs against the frame's own object, even when the caller
        // passed a context object.
        case token::Skip:
            frame.readU16();
            object = frame.object;
            continue;
        case token::OneBytePrefix:
            frame.readByte();
            object = frame.object;
            continue;
        // Unlike the other prefixes, this one keeps the object passed in, so a variable read
        // inside a context still comes from the context object.
        case token::BoolVariable:
            continue;
        case token::Iterator:
            object = frame.object;
            continue;
        default:
            break;
        }
        if (t < handledTokenCount) {
            handlers[t](frame, object, result, type);
        } else if (t >= token::FirstNative) {
            // Here the token itself is the native index. This range has to be tested before the
            // extended one, whose lower bound these tokens pass as well.
            nativeCall(frame, object, result, type, t);
        } else if (t >= token::ExtendedNative) {
            // The token gives the high part of the index and the next byte the low part: a token 2
            // above ExtendedNative followed by the byte 5 gives 2 * 256 + 5 = 517.
            const uint32_t index = (static_cast<uint32_t>(t - token::ExtendedNative) << 8) | frame.readByte();
            nativeCall(frame, object, result, type, index);
        } else {
            throwUnknownToken(frame, t);
        }
        return;
    }
}

void runStatement(Frame& frame) {
    if (frame.peekToken() == token::EndOfParameters) {
        // The null position is what stops the loops in runCode, runToEnd and runIterator; the
        // token itself is not consumed.
        frame.code = nullptr;
        return;
    }
    stepFrame(frame, frame.object, nullptr);
}

// The arguments are run, not skipped, so their side effects still happen and the position moves
// past each of them.
void discardArguments(Frame& frame) {
    while (frame.peekToken() != token::EndOfParameters)
        stepFrame(frame, frame.object, nullptr);
    frame.readByte();
}

} // namespace hv
