// The fused string natives. Each reads its operands in the native's order, from where the one before
// ended, leaves the frame's position, lvalue and current native as the native's call would, and gives
// exactly the native's result (StringOps.h). What it saves: the native's dispatch of each operand, a fresh
// string per operand and per result (operands land in strings kept for reuse, and a local or a constant
// text is read in place where nothing read after it can change it), and the copy of the result.

#include "vm/fast/VerifiedStrings.h"

#include "core/AsciiCase.h"
#include "core/TokenCodes.h"
#include "core/UProperty.h"
#include "vm/VmGlobals.h"
#include "vm/fast/VerifiedLocals.h"
#include "vm/fast/VerifiedOperands.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/system/NativeTable.h"
#include "vm/system/StringOps.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace hv::verified {

namespace {

enum class Operand : uint8_t { None, String, Int };

// The operands a native reads: the first, the second, and Mid's optional count.
struct Shape {
    Operand a;
    Operand b;
    bool count = false;
};

constexpr FusedNative stringNatives[] = {
    {112, StringConcat}, {168, StringConcatSpace}, {115, StringLess},   {116, StringGreater},
    {120, StringLessEqual}, {121, StringGreaterEqual}, {122, StringEqual}, {123, StringNotEqual},
    {124, StringAlike},  {125, StringLength},      {126, StringFind},   {127, StringMid},
    {128, StringLeft},   {234, StringRight},       {235, StringCaps},   {236, StringChr},
    {237, StringAsc},
};

Shape shapeOf(uint8_t operation) {
    switch (operation) {
    case StringLength:
    case StringCaps:
    case StringAsc:
        return {Operand::String, Operand::None};
    case StringChr:
        return {Operand::Int, Operand::None};
    case StringMid:
        return {Operand::String, Operand::Int, true};
    case StringLeft:
    case StringRight:
        return {Operand::String, Operand::Int};
    default:
        return {Operand::String, Operand::String};
    }
}

ResultType typeOf(Operand operand) {
    return operand == Operand::String ? ResultType::string() : ResultType::bytes(sizeof(int32_t));
}

// Strings for operands and results, kept from one native to the next with their buffers, taken and given
// back in the order of the nesting natives. One that grew past a few kilobytes gives its buffer back.
constexpr size_t keptCapacity = 4096;
thread_local std::vector<std::unique_ptr<std::string>> scratchStrings;
thread_local size_t scratchTaken = 0;

class Scratch {
public:
    Scratch() = default;
    ~Scratch() {
        if (!text_)
            return;
        if (text_->capacity() > keptCapacity)
            std::string().swap(*text_);
        --scratchTaken;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string& take() {
        if (scratchStrings.size() <= scratchTaken)
            scratchStrings.push_back(std::make_unique<std::string>());
        text_ = scratchStrings[scratchTaken++].get();
        text_->clear();
        return *text_;
    }

private:
    std::string* text_ = nullptr;
};

// A string operand's value: a text in place (a constant, a local) or in a scratch string.
struct Text {
    std::string_view view;
    const std::string* variable = nullptr; // the local read in place
    Scratch scratch;
};

// An operand that nothing can change or run past: a local, a constant, a constant's converted value.
bool isLeaf(const VerifiedOp& op) {
    return op.run == localVariable || op.run == constant || op.run == stringConstant ||
           (op.run == conversion && op.copySize);
}

// The verified op at `at` in the frame's code, when it runs verified.
const VerifiedOp* verifiedAt(const Frame& frame, const uint8_t* at) {
    const auto* verified = static_cast<const VerifiedCode*>(frame.verified);
    if (!verified)
        return nullptr;
    const size_t offset = reinterpret_cast<uintptr_t>(at) - verified->start;
    if (offset >= verified->size)
        return nullptr;
    const VerifiedOp& op = verified->ops[offset];
    return op.run && holds(op) ? &op : nullptr;
}

// True when the operands after the first are leaves at their places that run verified, so that the first
// may be read in place: reading them changes no variable.
bool laterOperandsAreLeaves(const VerifiedOp& op, const Shape& shape, const Frame& frame) {
    if (shape.b == Operand::None)
        return true;
    if (!op.b || op.b->at != op.bAt || !op.b->next || !isLeaf(*op.b) || !directHolds(*op.b))
        return false;
    if (!shape.count || *op.b->next == token::EndOfParameters)
        return true;
    const VerifiedOp* count = verifiedAt(frame, op.b->next);
    return count && isLeaf(*count);
}

// A text constant the verifier left out, as its checked token reads it, in place: false where that way
// would refuse it (no terminator before the end of the code, a level past the bound).
bool readConstantText(Text& text, const uint8_t* at, Frame& frame) {
    const uint8_t* end = frame.codeEnd();
    if (!end || at >= end || *at != token::StringConstant || expressionLevel >= expressionLevelLimit)
        return false;
    const auto* terminator = static_cast<const uint8_t*>(std::memchr(at + 1, 0, static_cast<size_t>(end - at - 1)));
    if (!terminator)
        return false;
    text.view = {reinterpret_cast<const char*>(at + 1), static_cast<size_t>(terminator - at - 1)};
    frame.code = terminator + 1;
    return true;
}

void readString(Text& text, const VerifiedOp* sub, const uint8_t* at, bool inPlace, Frame& frame) {
    const ResultType type = ResultType::string();
    if (frame.code == at) {
        if (sub && directHolds(*sub)) {
            if (sub->run == stringConstant) {
                frame.code = sub->next;
                text.view = {reinterpret_cast<const char*>(sub->args), static_cast<size_t>(sub->next - sub->args - 1)};
                return;
            }
            if (inPlace && sub->run == localVariable && sub->valueType.form() == ResultType::Form::String &&
                sub->property->arrayDim <= 1) {
                readLocal(*sub, frame, nullptr);
                text.variable = static_cast<const std::string*>(frame.lvalueAddress);
                text.view = *text.variable;
                return;
            }
            std::string& value = text.scratch.take();
            sub->run(*sub, frame, frame.object, &value, type);
            text.view = value;
            return;
        }
        if (!sub && readConstantText(text, at, frame))
            return;
    }
    std::string& value = text.scratch.take();
    stepFrame(frame, frame.object, &value, type);
    text.view = value;
}

int32_t readInt(const VerifiedOp* sub, const uint8_t* at, Frame& frame) {
    const ResultType type = typeOf(Operand::Int);
    int32_t value = 0;
    if (frame.code == at && sub && directHolds(*sub)) {
        if ((sub->run == localVariable || sub->run == constant) && sub->copySize == sizeof value) {
            frame.code = sub->next;
            if (sub->run == localVariable)
                nameLocal(*sub, frame);
            std::memcpy(&value, sub->run == constant ? sub->constant : frame.locals + sub->offset, sizeof value);
        } else {
            sub->run(*sub, frame, frame.object, &value, type);
        }
        return value;
    }
    stepFrame(frame, frame.object, &value, type);
    return value;
}

void storeBool(void* result, bool value) {
    const uint32_t word = value ? 1u : 0u;
    std::memcpy(result, &word, sizeof word);
}

void storeInt(void* result, int32_t value) {
    std::memcpy(result, &value, sizeof value);
}

// Writes the string result into `out`; through a scratch string where `out` is an operand read in place.
template <class Write> void storeString(void* result, const Text& a, const Text& b, Write write) {
    auto* out = static_cast<std::string*>(result);
    if (out != a.variable && out != b.variable) {
        write(*out);
        return;
    }
    Scratch scratch;
    std::string& value = scratch.take();
    write(value);
    *out = value;
}

void store(uint8_t operation, void* result, const Text& a, const Text& b, int32_t i, int32_t n) {
    const std::string_view s = a.view;
    const std::string_view t = b.view;
    switch (operation) {
    case StringConcat:
    case StringConcatSpace:
        storeString(result, a, b, [&](std::string& out) {
            out.reserve(s.size() + t.size() + 1);
            out.assign(s);
            if (operation == StringConcatSpace)
                out.push_back(' ');
            out.append(t);
        });
        return;
    case StringLess:
        return storeBool(result, vm::compareBytes(s, t) < 0);
    case StringGreater:
        return storeBool(result, vm::compareBytes(s, t) > 0);
    case StringLessEqual:
        return storeBool(result, vm::compareBytes(s, t) <= 0);
    case StringGreaterEqual:
        return storeBool(result, vm::compareBytes(s, t) >= 0);
    case StringEqual:
        return storeBool(result, s == t);
    case StringNotEqual:
        return storeBool(result, s != t);
    case StringAlike:
        return storeBool(result, equalsIgnoreCase(s, t));
    case StringLength:
        return storeInt(result, static_cast<int32_t>(s.size()));
    case StringFind:
        return storeInt(result, vm::findSubstring(s, t));
    case StringAsc:
        return storeInt(result, vm::ascOf(s));
    case StringCaps:
        storeString(result, a, b, [&](std::string& out) {
            out.assign(s);
            for (char& c : out)
                c = upperAscii(c);
        });
        return;
    case StringChr:
        *static_cast<std::string*>(result) = vm::chrString(i);
        return;
    default: {
        const std::string_view part = operation == StringMid    ? vm::midRange(s, i, n)
                                      : operation == StringLeft ? vm::leftRange(s, i)
                                                                : vm::rightRange(s, i);
        storeString(result, a, b, [&](std::string& out) { out.assign(part); });
        return;
    }
    }
}

} // namespace

uint8_t stringOperation(uint32_t nativeIndex, NativeFunction native) {
    return fusedOperationIn(stringNatives, vm::stringNatives(), nativeIndex, native);
}

void fuseString(VerifiedOp& op, const std::vector<uint8_t>& code, size_t args, uint8_t operation,
                const OperandAt& operandAt, const ExpressionEndAt& endAt) {
    const Shape shape = shapeOf(operation);
    const auto verifiedOperand = [&](size_t offset, Operand kind) {
        const VerifiedOp* sub = operandAt(offset, typeOf(kind));
        return sub && !sub->writesNothing ? sub : nullptr;
    };
    const auto endOf = [&](const VerifiedOp* sub, size_t offset) {
        return sub && sub->next ? std::optional<size_t>(static_cast<size_t>(sub->next - code.data())) : endAt(offset);
    };
    const VerifiedOp* a = verifiedOperand(args, shape.a);
    std::optional<size_t> end = endOf(a, args);
    bool fixed = a && a->next;
    const VerifiedOp* b = nullptr;
    size_t bOffset = 0;
    if (end && shape.b != Operand::None) {
        bOffset = *end;
        if (bOffset >= code.size() || code[bOffset] == token::EndOfParameters)
            return;
        b = verifiedOperand(bOffset, shape.b);
        end = endOf(b, bOffset);
        fixed = fixed && b && b->next;
    }
    // Mid's count, when given, runs through the dispatch: the op's end is where the native's is.
    if (end && shape.count && *end < code.size() && code[*end] != token::EndOfParameters) {
        end = endAt(*end);
        fixed = false;
    }
    if (!end || *end >= code.size() || code[*end] != token::EndOfParameters)
        return;
    op.a = op.direct[0] = a;
    op.aAt = code.data() + args;
    op.aType = typeOf(shape.a);
    if (shape.b != Operand::None) {
        op.b = op.direct[1] = b;
        op.bAt = code.data() + bOffset;
        op.bType = typeOf(shape.b);
    }
    OperatorPayload& operands = op.holdFused();
    operands.operation = operation;
    (fixed ? op.next : operands.looseEnd) = code.data() + *end + 1;
    op.run = fusedString;
}

void fusedString(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    if (op.fused().nativeSeen != vm::codeGeneration.natives && !nativeStillHolds(op)) {
        runOpChecked(op, frame, object, result, type);
        return;
    }
    enterFusedNative(op, object);
    ExpressionLevel level;
    const Shape shape = shapeOf(op.fused().operation);
    frame.code = op.args;
    Text a;
    Text b;
    int32_t i = 0;
    int32_t n = 0;
    if (shape.a == Operand::String)
        readString(a, op.a, op.aAt,
                   op.a && op.a->run == localVariable && laterOperandsAreLeaves(op, shape, frame), frame);
    else
        i = readInt(op.a, op.aAt, frame);
    if (shape.b == Operand::String)
        readString(b, op.b, op.bAt, true, frame);
    else if (shape.b == Operand::Int)
        i = readInt(op.b, op.bAt, frame);
    if (shape.count) {
        if (frame.peekToken() == token::EndOfParameters)
            n = vm::midDefaultCount;
        else
            stepFrame(frame, frame.object, &n, typeOf(Operand::Int));
    }
    endOperands(frame, op.next ? op.next : op.fused().looseEnd);
    if (result)
        store(op.fused().operation, result, a, b, i, n);
}

} // namespace hv::verified
