// Control flow: return, stop, jumps, assertions, switch and case, labels, and the tokens that do nothing.

#include "core/AsciiCase.h"
#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/CodePosition.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/StorageTypes.h"
#include "vm/interpreter/Tokens.h"
#include "vm/states/States.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace hv::tokens {

namespace {

// Switch values that are not strings are compared as bytes in buffers of this size.
constexpr size_t switchBufferSize = 256;

// The value starts at zero, so an expression that writes nothing, such as a member skipped because
// its context was None, counts as false.
int32_t readCondition(Frame& frame) {
    int32_t value = 0;
    stepFrame(frame, frame.object, &value, ResultType::bytes(sizeof value));
    return value;
}

// The offset of the code position in the node's code.
size_t positionOffset(const Frame& frame) {
    const std::optional<size_t> offset = nodeCodeOffset(frame);
    if (!offset)
        throwBytecodeFault(frame, "case outside its code");
    return *offset;
}

// Walks the case chain of a switch: each case is compared by `matches`, which evaluates its value. Case
// links always lead forward; one that does not would loop for ever.
template <class Matches> void selectCase(Frame& frame, Matches matches) {
    for (;;) {
        // Taken before the token byte is read, so it is the offset of the case token itself, the
        // value its link is compared with.
        const size_t caseOffset = positionOffset(frame);
        frame.readByte();
        const uint16_t next = frame.readU16();
        // The default marker ends the walk without evaluating a value. Either way the position is
        // left at the start of the chosen case's body, where execution goes on.
        if (next == token::DefaultCase || matches())
            return;
        // A case at offset 40 may link to 55, but a link to 40 or 12 throws.
        if (next <= caseOffset)
            throwBytecodeFault(frame, "case link leads back");
        frame.jumpTo(next);
    }
}

// The switch value is evaluated once, and each case value into a fresh string. The comparison
// ignores case, so "Open" selects a case for "OPEN".
void switchOnString(Frame& frame) {
    std::string value;
    stepFrame(frame, frame.object, &value, ResultType::string());
    selectCase(frame, [&] {
        std::string candidate;
        stepFrame(frame, frame.object, &candidate, ResultType::string());
        return equalsIgnoreCase(value, candidate);
    });
}

// The value size is a byte, at most 255, so the comparison below stays inside the 256-byte
// buffers.
void switchOnBytes(Frame& frame, uint8_t valueSize) {
    alignas(16) uint8_t value[switchBufferSize] = {};
    stepFrame(frame, frame.object, value, ResultType::scratch(switchBufferSize));
    // At least 8 bytes are compared: a size of 4 compares 8, a size of 12 compares 12. Both
    // buffers start zeroed, so bytes that neither expression wrote are equal.
    const size_t compared = std::max<size_t>(valueSize, 8);
    selectCase(frame, [&] {
        alignas(16) uint8_t candidate[switchBufferSize] = {};
        stepFrame(frame, frame.object, candidate, ResultType::scratch(switchBufferSize));
        return std::memcmp(value, candidate, compared) == 0;
    });
}

} // namespace

// Evaluates the return expression into the place of the return value among the function's locals,
// then ends the run by clearing the code position. Code whose node is not a function, or a
// function without a return value, still has its expression evaluated, with no storage for the
// result.
void returnToken(Frame& frame, UObject*, void*, const ResultType&) {
    const auto* function = dynamic_cast<const UFunction*>(frame.node);
    const UProperty* returned = function ? function->returnProperty : nullptr;
    if (returned && frame.peekToken() != token::Nothing) {
        // Checked before anything is written: a 4-byte value at offset 8 needs a function size of
        // at least 12.
        if (!frame.locals || returned->offset < 0 ||
            returned->offset + returned->elementSize() > function->size)
            throwInvalidOperand(frame, token::Return);
        stepFrame(frame, frame.object, frame.locals + returned->offset, storageType(returned));
    } else {
        stepFrame(frame, frame.object, nullptr);
    }
    // Must come last, since evaluating the expression reads from this position.
    frame.code = nullptr;
}

// Ends the run as a return does, but has no expression to evaluate.
void stop(Frame& frame, UObject*, void*, const ResultType&) {
    frame.code = nullptr;
}

// The target is an offset within the node's code, not a distance from the jump.
void jump(Frame& frame, UObject*, void*, const ResultType&) {
    countJump(frame);
    frame.jumpTo(frame.readU16());
}

// The target stands before the condition in the code, so it is read first. A true condition falls
// through to the token after it. The jump is counted whether or not it is taken.
void jumpIfNot(Frame& frame, UObject*, void*, const ResultType&) {
    countJump(frame);
    const uint16_t target = frame.readU16();
    if (readCondition(frame) == 0)
        frame.jumpTo(target);
}

// The line number is read before the condition because it comes first in the code; it is used only
// in the error text.
void assertToken(Frame& frame, UObject*, void*, const ResultType&) {
    const uint16_t line = frame.readU16();
    if (readCondition(frame) != 0)
        return;
    int32_t& failures = vmGlobals().assertionFailureCount;
    // The count stays at its maximum, as one more increment would overflow a signed integer.
    if (failures < INT32_MAX)
        ++failures;
    vm::criticalScriptError(frame, "Assertion failed, line " + std::to_string(line));
}

// A size of 0 marks a switch on a string; other sizes compare raw bytes.
void switchToken(Frame& frame, UObject*, void*, const ResultType&) {
    const uint8_t valueSize = frame.readByte();
    if (valueSize == 0)
        switchOnString(frame);
    else
        switchOnBytes(frame, valueSize);
}

// Reached when execution runs into a case from the body before it. The link and value are stepped
// over without comparing, which gives fall-through. A default case has no value to step over.
void caseToken(Frame& frame, UObject*, void*, const ResultType&) {
    if (frame.readU16() != token::DefaultCase)
        stepFrame(frame, frame.object, nullptr);
}

// The label is evaluated even without an object, which keeps the position right. The call below
// resolves to the overload that takes an object and a name.
void gotoLabel(Frame& frame, UObject*, void*, const ResultType&) {
    Name label;
    stepFrame(frame, frame.object, &label, ResultType::name());
    if (frame.object)
        gotoLabel(*frame.object, label);
}

// Evaluated only for its effects and to move past it; the string is discarded.
void evaluateString(Frame& frame, UObject*, void*, const ResultType&) {
    std::string value;
    stepFrame(frame, frame.object, &value, ResultType::string());
}

void nothing(Frame&, UObject*, void*, const ResultType&) {}

void endOfParameters(Frame& frame, UObject*, void*, const ResultType&) {
    // Left in place, so that a caller looking for the end of its arguments still finds it.
    --frame.code;
}

// The position is already past the token when a handler runs, so the token is the byte before it.
void invalidToken(Frame& frame, UObject*, void*, const ResultType&) {
    throwUnknownToken(frame, frame.code[-1]);
}

} // namespace hv::tokens
