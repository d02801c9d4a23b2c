// The verifier's walk and builds (Verifier.h): each expression checked as the interpreter checks it as it runs,
// and what passes kept as a verified op.

#include "vm/fast/Verifier.h"

#include "core/Name.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/Vector.h"
#include "package/LoadFailure.h"
#include "package/ObjectSystem.h"
#include "package/TokenLayout.h"
#include "vm/VmGlobals.h"
#include "vm/fast/VerifiedChains.h"
#include "vm/fast/VerifiedConversions.h"
#include "vm/fast/VerifiedLoops.h"
#include "vm/fast/VerifiedOpTables.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedRotators.h"
#include "vm/fast/VerifiedStates.h"
#include "vm/fast/VerifiedStrings.h"
#include "vm/fast/VerifiedWordTrees.h"
#include "vm/interpreter/StorageTypes.h"
#include "vm/interpreter/ValueConversions.h"
#include "vm/system/NativeParameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace hv::vm {

namespace {

// The deepest sub-expression a load accepts: code nested deeper runs the checked way, under its nesting
// guard, as verified expressions recurse without one.
constexpr int maxVerifiedDepth = 64;
// Every int of at most this size is a float exactly.
constexpr float wholeFloatLimit = 16777216.0f;

// Gives the storage a conversion reads or writes for a value type. Bools take a whole four-byte
// word like ints and floats, and vectors and rotators take three words. A type outside the cases
// yields a zero-byte result type.
ResultType conversionType(ValueType type) {
    switch (type) {
    case ValueType::Byte:
        return ResultType::bytes(1);
    case ValueType::Int:
    case ValueType::Bool:
    case ValueType::Float:
        return ResultType::bytes(4);
    case ValueType::Object:
    case ValueType::Class:
        return ResultType::reference();
    case ValueType::Name:
        return ResultType::name();
    case ValueType::String:
        return ResultType::string();
    case ValueType::Vector:
    case ValueType::Rotator:
        return ResultType::bytes(12);
    }
    return ResultType::bytes(0);
}

} // namespace

// Plain values that UProperty::copyValue copies byte by byte: a struct too while its layout owns nothing
// (UStruct::copyStruct copies its size whole then; a layout that changes renews the verified forms).
uint8_t plainCopySize(const UProperty* property) {
    switch (property->kind) {
    case PropertyKind::Byte:
    case PropertyKind::Int:
    case PropertyKind::Bool:
    case PropertyKind::Float:
    case PropertyKind::Name:
    case PropertyKind::Object:
    case PropertyKind::Class:
        // The size doubles as the answer: zero tells callers that the value has no plain copy, and
        // four is what operandSource and wordLeaf look for when they read a word in place.
        return static_cast<uint8_t>(property->elementSize());
    case PropertyKind::Struct: {
        const UStruct* type = property->structType;
        const int64_t size = property->elementSize();
        // The 255 limit comes from the one-byte return: a 300-byte struct would otherwise be cut
        // to 44 (300 - 256) and be copied short. A missing or unlinked type, or a size that
        // disagrees with the property's, gives no plain copy either.
        if (!type || !type->linked || !type->destructibleProperties.empty() || size != type->size || size > 255)
            return 0;
        return static_cast<uint8_t>(size);
    }
    default:
        return 0;
    }
}

namespace {

// The levels the op nests: itself and the deepest of the sub-expressions its handler may run directly,
// a call's kept arguments among them (those are verified before the op). An argument left out would run
// past the bound unrefused wherever the call alone fits.
uint8_t levelsOf(const VerifiedOp& op) {
    // A leaf such as a constant has no sub-expressions and gets 1; an operator on two leaves gets
    // 2, and one that takes that operator as an operand gets 3. The operands hold their levels
    // already because they are compiled before the op that points at them.
    uint8_t deepest = 0;
    for (const VerifiedOp* sub : {op.a, op.b, op.direct[0], op.direct[1]}) {
        if (sub)
            deepest = std::max(deepest, sub->levels);
    }
    if (!op.holds(OpPayload::Call))
        return static_cast<uint8_t>(deepest + 1);
    const CallPayload& call = op.call();
    const VerifiedOp* argument = call.firstArgument;
    for (uint8_t i = 0; i < call.argumentCount; ++i) {
        deepest = std::max(deepest, argument->levels);
        // The next argument is looked up only while one is left, so the last kept argument is not
        // stepped past.
        if (i + 1 < call.argumentCount)
            argument = nextArgument(argument);
    }
    return static_cast<uint8_t>(deepest + 1);
}

// The variable an operand that names one leaves as the frame's lvalue as verified: a context's member
// variable where it has one; null where it is not known before the operand runs.
UProperty* namedProperty(const VerifiedOp& operand) {
    if (operand.run != verified::context)
        return operand.property;
    return operand.b && operand.b->run == verified::instanceVariable ? operand.b->property : nullptr;
}

} // namespace

// Ops are indexed by code offset and point at one another by address, so ops_ must hold an entry
// for each byte of code before the walk starts and must not be reallocated afterwards.
Verifier::Verifier(UFunction* function, VerifiedCode& verified)
    : function_(function), code_(function->code), ops_(verified.ops), switchCases_(verified.switchCases),
      seen_(code_.size()) {}

// Compiles the code statement by statement from offset 0, checks that jumps land on statements,
// then runs the passes that combine and link ops. False means that the whole function must run the
// checked way. A statement whose end cannot be found stops the walk but does not by itself make
// the result false.
bool Verifier::run() {
    std::vector<uint8_t> statementStart(code_.size() + 1, 0);
    size_t offset = 0;
    while (offset < code_.size()) {
        statementStart[offset] = 1;
        compile(offset, 0);
        // The compile just done has normally stored this end for depth 0, so this is a lookup. It
        // walks the bytes again when the offset was first compiled at another depth.
        const std::optional<size_t> end = expressionEnd(offset, 0);
        if (!end)
            break;
        ops_[offset].statementEnd = at(*end);
        // The last statement can end exactly at the end of the code, where there may be no op to
        // point at; endOp is null then, while statementEnd still marks the position.
        ops_[offset].endOp = *end < ops_.size() ? &ops_[*end] : nullptr;
        offset = *end;
    }
    // The place where the walk stopped counts as a statement start as well, so a jump to the first
    // statement that could not be measured is accepted. When the walk reached the end this marks
    // the extra entry past the last byte.
    statementStart[std::min(offset, code_.size())] = 1;
    // Well-formed code nests no deeper than a load allows and jumps only as statements and only to
    // statements, so that an expression never runs into itself again and the verified handlers,
    // which recurse without the checked interpreter's stack guard, nest no deeper than the code
    // does. Code that does otherwise runs the checked way whole, where the guard ends it at the same
    // place as ever.
    if (jumpInsideExpression_ || tooDeep_)
        return false;
    // Targets at or past the end need no statement there, since buildJump clamps them to the end
    // of the code.
    for (size_t target : targets_) {
        if (target < code_.size() && !statementStart[target])
            return false;
    }
    // These passes rewrite ops that are already built, so they come after the checks that can
    // refuse the function, and they rely on statementStart being complete.
    combineLoopSteps(ops_, code_, statementStart);
    specialiseIntTests(ops_, code_);
    // Linking comes last so that it sees the ops as the passes above left them. A target at the
    // end of the code has no op and is not linked.
    for (VerifiedOp& op : ops_) {
        if (op.run && op.leads() && op.jump().target && op.jump().target < code_.data() + code_.size())
            op.jump().targetOp = &ops_[offsetOf(op.jump().target)];
    }
    return true;
}

// Operands sit at any byte position, so the value is copied out instead of being read through a
// cast pointer. There is no bounds check here: callers first make sure with has() that four bytes
// remain.
uint32_t Verifier::u32(size_t offset) const {
    uint32_t value;
    std::memcpy(&value, at(offset), sizeof value);
    return value;
}

// Turns an object index from the code into an object that is usable now. Index 0, an index past
// the table, an empty slot and an object that is not loaded or failed to load all give null, which
// the callers' dynamic_cast passes on, so one null test covers every case.
UObject* Verifier::loadedObject(uint32_t index) {
    const std::vector<UObject*>& objects = objectSystem().objects;
    if (index == 0 || index >= objects.size() || !objects[index] || !objects[index]->loaded ||
        loadFailed(objects[index]))
        return nullptr;
    return objects[index];
}

// Reuses a stored end only when it was found at the same depth, because the nesting limit can make
// the same bytes measurable at one depth and not at a deeper one. The fallback walk only measures:
// it compiles nothing and records no targets.
std::optional<size_t> Verifier::expressionEnd(size_t offset, int depth) {
    if (offset < seen_.size() && seen_[offset].walkedDepth == depth)
        return seen_[offset].ended ? std::optional<size_t>(seen_[offset].end) : std::nullopt;
    return walk(offset, depth, false);
}

// Steps over one expression by its token's operand layout and returns the offset just past it, or
// nothing when it cannot be measured. With verify set it also compiles each sub-expression it
// meets and records jump targets.
std::optional<size_t> Verifier::walk(size_t offset, int depth, bool verify) {
    // Going too deep is remembered for run(), which then refuses the whole function; returning
    // nothing here would only stop the current statement.
    if (depth > maxVerifiedDepth)
        tooDeep_ = true;
    if (depth > maxVerifiedDepth || offset >= code_.size())
        return std::nullopt;
    const TokenLayout& layout = tokenLayout(code_[offset]);
    if (!layout.valid)
        return std::nullopt;
    size_t position = offset + 1;
    for (uint8_t i = 0; i < layout.count; ++i) {
        std::optional<size_t> next;
        switch (layout.operands[i]) {
        case Operand::Byte:
            next = position + 1;
            break;
        case Operand::Word:
            next = position + 2;
            break;
        // Only the verifying walk, done once per offset by compile, records the target. Measuring
        // walks may pass over the same bytes again and would add duplicates.
        case Operand::Offset:
            if (verify && has(position, 2))
                noteTarget(code_[offset], u16(position));
            next = position + 2;
            break;
        case Operand::Int:
        case Operand::Float:
        case Operand::Object:
        case Operand::Name:
            next = position + 4;
            break;
        // The text runs to its zero byte, which belongs to the operand. Without a terminator
        // before the end of the code, next stays empty and the whole expression counts as
        // unmeasurable.
        case Operand::String: {
            const void* zero = position < code_.size()
                                   ? std::memchr(at(position), 0, code_.size() - position)
                                   : nullptr;
            if (zero)
                next = offsetOf(static_cast<const uint8_t*>(zero)) + 1;
            break;
        }
        case Operand::Expr:
            next = subExpression(position, depth, verify);
            break;
        case Operand::Params:
            next = paramsEnd(position, depth, verify);
            break;
        // A default case is just its two-byte marker. Any other case holds a two-byte link to the
        // next case, a jump target like any other, followed by the expression to compare with.
        case Operand::CaseLink:
            if (verify && has(position, 2) && u16(position) != token::DefaultCase)
                noteTarget(code_[offset], u16(position));
            if (has(position, 2))
                next = u16(position) == token::DefaultCase ? std::optional<size_t>(position + 2)
                                                           : subExpression(position + 2, depth, verify);
            break;
        // These operands are not measured: next stays empty, so the expression has no end and the
        // statement walk in run() stops at the statement holding it.
        case Operand::WideString:
        case Operand::Labels:
            break;
        }
        // An operand of fixed size may reach past the last byte when the code is cut short; that
        // is refused here, so the offsets returned are at most the size of the code.
        if (!next || *next > code_.size())
            return std::nullopt;
        position = *next;
    }
    return position;
}

void Verifier::noteTarget(uint8_t t, uint16_t target) {
    targets_.push_back(target);
    // A foreach loop goes on after its closing token.
    if (t == token::Iterator)
        targets_.push_back(static_cast<uint16_t>(target + 1));
}

// Compiling comes first because it stores the end at this depth, which the lookup then returns
// without a second walk.
std::optional<size_t> Verifier::subExpression(size_t position, int depth, bool verify) {
    if (verify)
        compile(position, depth + 1);
    return expressionEnd(position, depth + 1);
}

// Steps over arguments until the closing token, which is counted in the returned end. Code that
// runs out before that token gives nothing.
std::optional<size_t> Verifier::paramsEnd(size_t position, int depth, bool verify) {
    while (position < code_.size()) {
        if (code_[position] == token::EndOfParameters)
            return position + 1;
        const std::optional<size_t> next = subExpression(position, depth, verify);
        if (!next)
            return std::nullopt;
        position = *next;
    }
    return std::nullopt;
}

// Builds the op at an offset once and returns it, or null when the expression must run the checked
// way. The first caller decides the depth it is built at; later callers get the stored op. The
// returned pointer goes into ops_ and stays usable while that table is not reallocated.
const VerifiedOp* Verifier::compile(size_t offset, int depth) {
    if (offset >= code_.size() || depth > maxVerifiedDepth)
        return nullptr;
    // State 0 is unseen, 1 is being built and 2 is done. An offset reached again while it is being
    // built is not built twice, and the test at the end returns null for it, so no op can take
    // itself as an operand.
    if (seen_[offset].state == 0) {
        const uint8_t t = code_[offset];
        // A jump is acceptable at depth 0 only. The flag is raised before anything is built, so it
        // holds even when building the jump fails.
        if (depth > 0 && (t == token::Jump || t == token::JumpIfNot || t == token::Iterator))
            jumpInsideExpression_ = true;
        seen_[offset].state = 1;
        VerifiedOp op;
        op.token = code_[offset];
        op.at = at(offset);
        op.layoutCount = structLayoutCount;
        // A failed op is stored all the same, with its token and position but without a handler; a
        // null run is what marks it as unverified.
        if (!build(op, offset, depth) || !keepOperand(op, offset))
            op.run = nullptr;
        // The levels depend on the operands that build chose, so they are worked out after it and
        // before the op is copied into the table.
        op.levels = levelsOf(op);
        ops_[offset] = op;
        seen_[offset].state = 2;
        // Also compiles the sub-expressions that build did not reach. The arguments of a native
        // that was not fused, or the parts of an expression that was refused, still get verified
        // ops of their own this way.
        const std::optional<size_t> end = walk(offset, depth, true);
        if (end.value_or(0) <= UINT32_MAX) {
            // The depth fits the signed byte because compile turns away anything deeper than
            // maxVerifiedDepth, which is 64.
            seen_[offset].walkedDepth = static_cast<int8_t>(depth);
            seen_[offset].ended = end.has_value();
            seen_[offset].end = static_cast<uint32_t>(end.value_or(0));
        }
    }
    const VerifiedOp& op = ops_[offset];
    return seen_[offset].state == 2 && op.run ? &op : nullptr;
}

// Where the bytes end that stand for this call in a comparison: past the closing token when the
// arguments are covered, otherwise just past the token and the four-byte function operand.
size_t Verifier::callCheckedEnd(const VerifiedOp& call) const {
    return call.call().argumentsCovered ? offsetOf(call.call().argumentsEnd) + 1 : offsetOf(call.args);
}

// Reads the op's immediate operand and settles which code bytes the op compares when it runs. It
// needs the finished op, as the span grows with the fixed end, the direct operands, a call's
// arguments and a context's member. False, for an operand cut off by the end of the code, drops
// the op.
bool Verifier::keepOperand(VerifiedOp& op, size_t offset) const {
    const uint8_t t = op.token;
    uint8_t operandSize = 0;
    if (t == token::LocalVariable || t == token::NativeParameter || t == token::InstanceVariable ||
        t == token::DefaultVariable || t == token::StructMember || t == token::IntConstant ||
        t == token::FloatConstant || t == token::NameConstant || t == token::FinalFunction || t == token::VirtualFunction ||
        t == token::GlobalFunction)
        operandSize = 4;
    else if (t == token::Jump || t == token::JumpIfNot)
        operandSize = 2;
    else if (t == token::ByteConstant || t == token::IntConstantByte ||
             (t >= token::ExtendedNative && t < token::FirstNative))
        operandSize = 1;
    if (!has(offset + 1, operandSize))
        return false;
    op.operand = 0;
    // Assembles the operand from its low byte up: the bytes 34 12 00 00 in hexadecimal give
    // 0x1234. Tokens without an immediate operand keep 0.
    for (uint8_t i = 0; i < operandSize; ++i)
        op.operand |= static_cast<uint32_t>(code_[offset + 1 + i]) << (8 * i);
    size_t end = offset + 1 + operandSize;
    // An op with a fixed end hands that position on without reading the code in between, so the
    // span has to reach at least that far. The same goes for operands run directly.
    if (op.next)
        end = std::max(end, offsetOf(op.next));
    for (const VerifiedOp* sub : op.direct) {
        if (sub && sub->next)
            end = std::max(end, offsetOf(sub->next));
    }
    // A call's arguments and the end of its parameters, while they fit the span.
    if (op.holds(OpPayload::Call) && op.call().argumentsEnd &&
        offsetOf(op.call().argumentsEnd) + 1 - offset <= 16) {
        // As an example, a call at offset 100 with two five-byte arguments has its closing token
        // at 115, so its span is 115 + 1 - 100 = 16 bytes and just fits. One more argument byte
        // would leave the arguments out of the span.
        end = std::max(end, offsetOf(op.call().argumentsEnd) + 1);
        op.call().argumentsCovered = true;
    }
    // An assignment runs its call without the call's own comparison, so it compares what that one would.
    if (const VerifiedOp* call = op.assignedCall())
        end = std::max(end, callCheckedEnd(*call));
    // A context takes in the bytes its member compares where the two fit one comparison.
    const VerifiedOp* member = op.run == verified::context ? op.b : nullptr;
    if (member && member->comparedEnd && offsetOf(member->comparedEnd) > end &&
        offsetOf(member->comparedEnd) - offset <= 32) {
        // When no comparison that long could be kept, comparedEnd stays empty and the context
        // falls back to its own shorter span.
        keepSpanTo(op, offset, offsetOf(member->comparedEnd));
        if (!op.comparedEnd)
            keepSpanTo(op, offset, end);
    } else {
        keepSpanTo(op, offset, end);
    }
    if (op.run == verified::context) {
        // True when the context's comparison reaches at least as far as the member's own. It is
        // worked out after the span is settled, since it depends on the comparedEnd that
        // keepSpanTo left.
        op.holdContext().memberCovered =
            member && member->comparedEnd && op.comparedEnd && op.comparedEnd >= member->comparedEnd;
        // On None the member is passed over by the size before it: an end fixed from that size holds only
        // while the op's comparison covers it.
        const uint8_t* sizeEnd = op.bAt;
        if (op.next && sizeEnd > op.at + op.spanSize && (!op.comparedEnd || op.comparedEnd < sizeEnd))
            op.next = nullptr;
    }
    return true;
}

// Splits the compared bytes in two: the first 16 go to the span and the rest to the tail. A
// stretch of 21 bytes gives a span of 16 and a tail of 5.
void Verifier::keepSpanTo(VerifiedOp& op, size_t offset, size_t end) const {
    op.longSpan = end - offset > 16;
    keepSpan(op, static_cast<uint8_t>(std::min<size_t>(end - offset, 16)), code_.data(), code_.size());
    keepTail(op, at(offset + 16), at(end), code_.data(), code_.size());
}

// Compiles an operand and accepts it when its result fits the wanted storage. An operand that
// writes nothing passes for any type, so callers that need a value must test writesNothing
// themselves.
const VerifiedOp* Verifier::child(size_t offset, const ResultType& type, int depth) {
    const VerifiedOp* op = compile(offset, depth + 1);
    return op && (op->writesNothing || takes(type, op->valueType)) ? op : nullptr;
}

// An operand of four bytes that gives a value and ends at a position known now. The end is needed
// when something else in the code is found right after it, as with the array behind an index.
const VerifiedOp* Verifier::fixedOperand(size_t offset, int depth) {
    const VerifiedOp* op = child(offset, ResultType::bytes(4), depth);
    return op && op->next && !op->writesNothing ? op : nullptr;
}

// The position and the type are recorded even when the operand was refused and sub is null, so
// that it can still be run from its bytes.
void Verifier::setChild(VerifiedOp& op, bool first, size_t offset, const ResultType& type, int depth) {
    const VerifiedOp* sub = child(offset, type, depth);
    (first ? op.a : op.b) = sub;
    (first ? op.aAt : op.bAt) = at(offset);
    (first ? op.aType : op.bType) = type;
}

// Copies the bytes into the op, so the value does not depend on the code buffer. It also sets the
// handler, so a caller that wants another one must set it afterwards.
void Verifier::setConstant(VerifiedOp& op, const void* value, uint8_t size, const ResultType& type) {
    std::memcpy(op.constant, value, size);
    op.copySize = size;
    op.valueType = type;
    op.run = verified::constant;
}

bool Verifier::build(VerifiedOp& op, size_t offset, int depth) {
    const uint8_t t = code_[offset];
    // Takes the class and clears it in one step, so that it reaches the context's direct member
    // and nothing nested in it. In `Other.Foo(Bar())`, Foo is looked up in the class of Other,
    // while Bar must be looked up in the running function's own class.
    const UClass* contextClass = std::exchange(contextClass_, nullptr);
    op.args = at(offset + 1);
    switch (t) {
    case token::LocalVariable:
    case token::NativeParameter:
        return buildLocal(op, offset);
    case token::InstanceVariable:
    case token::DefaultVariable:
        return buildMember(op, offset);
    case token::ArrayElement:
        return buildArrayElement(op, offset, depth);
    case token::StructMember:
        return buildStructMember(op, offset, depth);
    case token::Context:
        return buildContext(op, offset, depth);
    case token::IntConstant:
    case token::FloatConstant:
        if (!has(offset + 1, 4))
            return false;
        op.next = at(offset + 5);
        setConstant(op, at(offset + 1), 4, ResultType::bytes(4));
        return true;
    case token::NameConstant: {
        // The index is checked against the name table before a Name is made from it.
        if (!has(offset + 1, 4) || u32(offset + 1) >= Name::tableSize())
            return false;
        const Name name = Name::fromIndex(u32(offset + 1));
        op.next = at(offset + 5);
        setConstant(op, &name, sizeof name, ResultType::name());
        // Replaces the handler setConstant chose. fuseGotoState recognises a literal name by this
        // handler.
        op.run = verified::nameConstant;
        return true;
    }
    case token::ByteConstant:
        if (!has(offset + 1, 1))
            return false;
        op.next = at(offset + 2);
        setConstant(op, at(offset + 1), 1, ResultType::bytes(1));
        return true;
    case token::IntConstantByte: {
        if (!has(offset + 1, 1))
            return false;
        // The byte is widened without sign, so 200 stays 200, and is kept as four bytes. That lets
        // operandSource treat it as a constant word like any other int.
        const int32_t value = code_[offset + 1];
        op.next = at(offset + 2);
        setConstant(op, &value, 4, ResultType::bytes(4));
        return true;
    }
    case token::IntZero:
    case token::IntOne:
    case token::True:
    case token::False: {
        const int32_t value = t == token::IntOne || t == token::True ? 1 : 0;
        op.next = at(offset + 1);
        setConstant(op, &value, 4, ResultType::bytes(4));
        return true;
    }
    case token::StringConstant: {
        // Only a text that the op's comparison covers whole, with its terminator.
        const size_t limit = std::min(code_.size(), offset + 16);
        const void* zero = offset + 1 < limit ? std::memchr(at(offset + 1), 0, limit - offset - 1) : nullptr;
        if (!zero)
            return false;
        op.next = static_cast<const uint8_t*>(zero) + 1;
        op.valueType = ResultType::string();
        op.run = verified::stringConstant;
        return true;
    }
    case token::NoObject: {
        const UObject* none = nullptr;
        op.next = at(offset + 1);
        setConstant(op, &none, sizeof none, ResultType::reference());
        return true;
    }
    case token::Self:
        op.next = at(offset + 1);
        op.valueType = ResultType::reference();
        op.run = verified::self;
        return true;
    case token::Nothing:
    case token::NoOperation:
        op.next = at(offset + 1);
        op.writesNothing = true;
        op.run = verified::nothing;
        return true;
    case token::Stop:
        // No next is set, because nothing follows a stop.
        op.writesNothing = true;
        op.run = verified::stop;
        return true;
    case token::Let:
    case token::LetBool:
        return buildAssignment(op, offset, depth);
    case token::Jump:
    case token::JumpIfNot:
        return buildJump(op, offset, depth);
    case token::Return:
        return buildReturn(op, offset, depth);
    case token::Switch:
        return buildSwitch(op, offset, depth);
    case token::Case:
        return buildCase(op, offset, depth);
    case token::FinalFunction:
        return buildCall(op, offset, depth);
    case token::VirtualFunction:
    case token::GlobalFunction:
        return buildNamedCall(op, offset, depth, contextClass);
    default:
        break;
    }
    if (t >= token::FirstConversion && t <= token::LastConversion)
        return buildConversion(op, offset, depth);
    if (t >= token::FirstNative)
        return buildNative(op, t, offset + 1, depth);
    // The high part of the index comes from the token and the low part from the byte after it. The
    // token one above ExtendedNative followed by a byte of 5 gives 256 + 5 = 261, and the
    // arguments start two bytes in.
    if (t >= token::ExtendedNative && has(offset + 1, 1))
        return buildNative(op, (static_cast<uint32_t>(t - token::ExtendedNative) << 8) | code_[offset + 1],
                           offset + 2, depth);
    return false;
}

bool Verifier::buildLocal(VerifiedOp& op, size_t offset) {
    if (!has(offset + 1, 4))
        return false;
    auto* property = dynamic_cast<UProperty*>(loadedObject(u32(offset + 1)));
    // The local must belong to this very function and be the one its name finds there. A property
    // of another function, or one hidden by another of the same name, has an offset that says
    // nothing about this frame.
    if (!property || property->outer != function_ || function_->findProperty(property->name) != property)
        return false;
    const int64_t extent = property->elementSize() * std::max<int64_t>(property->arrayDim, 1);
    // The room left is compared with the extent instead of adding offset and extent, which could
    // overflow. With a frame of 40 bytes, three ints at offset 32 need 12 bytes where 8 are left,
    // and are refused.
    if (property->offset < 0 || property->offset > function_->size || extent > function_->size - property->offset)
        return false;
    op.property = property;
    op.offset = property->offset;
    op.copySize = plainCopySize(property);
    op.valueType = storageType(property);
    op.next = at(offset + 5);
    op.run = verified::localVariable;
    return true;
}

bool Verifier::buildMember(VerifiedOp& op, size_t offset) {
    if (!has(offset + 1, 4))
        return false;
    auto* property = dynamic_cast<UProperty*>(loadedObject(u32(offset + 1)));
    const auto* owner = property ? dynamic_cast<const UClass*>(property->outer) : nullptr;
    if (!owner || owner->findProperty(property->name) != property)
        return false;
    const int64_t extent = property->elementSize() * std::max<int64_t>(property->arrayDim, 1);
    if (property->offset < 0 || extent < 0)
        return false;
    op.property = property;
    op.offset = property->offset;
    MemberPayload& member = op.holdMember();
    // Unlike a local, a member has no frame size to be checked against here, so its owner class
    // and its full extent, all array elements included, are kept with the op.
    member.owner = owner;
    member.extent = extent;
    op.copySize = plainCopySize(property);
    op.valueType = storageType(property);
    op.next = at(offset + 5);
    op.run = code_[offset] == token::InstanceVariable ? verified::instanceVariable : verified::defaultVariable;
    return true;
}

bool Verifier::namesVariable(const VerifiedOp& op) {
    return op.run == verified::localVariable || op.run == verified::instanceVariable ||
           op.run == verified::defaultVariable;
}

bool Verifier::buildStructMember(VerifiedOp& op, size_t offset, int depth) {
    if (!has(offset + 1, 4))
        return false;
    auto* member = dynamic_cast<UProperty*>(loadedObject(u32(offset + 1)));
    const auto* owner = member ? dynamic_cast<const UStruct*>(member->outer) : nullptr;
    // Functions and states are structs by inheritance too, but their properties are not fields of
    // a struct value, so they are turned away.
    if (!owner || dynamic_cast<const UFunction*>(owner) || dynamic_cast<const UState*>(owner) ||
        owner->findProperty(member->name) != member)
        return false;
    const int64_t extent = member->elementSize() * std::max<int64_t>(member->arrayDim, 1);
    if (member->offset < 0 || member->offset > owner->size || extent > owner->size - member->offset)
        return false;
    const VerifiedOp* holder = child(offset + 5, ResultType::ofStruct(owner), depth);
    // The holder must be a plain variable whose struct type descends from the member's owner, so
    // that the member's offset is valid inside it. A member of a member, or of an array element,
    // is not built here.
    if (!holder || !namesVariable(*holder) || holder->property->kind != PropertyKind::Struct ||
        !holder->property->structType || !holder->property->structType->isChildOf(owner))
        return false;
    op.a = op.direct[0] = holder;
    op.aAt = holder->at;
    op.property = member;
    op.offset = member->offset;
    op.copySize = plainCopySize(member);
    op.valueType = storageType(member);
    op.next = holder->next;
    op.run = verified::structMember;
    return true;
}

// The code holds the index first and the array after it, so the array can be found only when the
// index has a fixed end. An index that is a call therefore leaves the whole expression to the
// checked way.
bool Verifier::buildArrayElement(VerifiedOp& op, size_t offset, int depth) {
    const VerifiedOp* index = fixedOperand(offset + 1, depth);
    const VerifiedOp* array = index ? compile(offsetOf(index->next), depth + 1) : nullptr;
    if (!array || !namesVariable(*array) || array->property->arrayDim < 1)
        return false;
    op.a = op.direct[0] = index;
    op.b = op.direct[1] = array;
    op.aAt = index->at;
    op.bAt = array->at;
    op.aType = ResultType::bytes(4);
    op.property = array->property;
    // This is the size of one element, the stride the index is multiplied by, whereas the extent
    // kept by buildMember covers the whole array.
    op.holdElement().extent = array->property->elementSize();
    op.copySize = array->copySize;
    op.valueType = array->valueType;
    op.next = array->next;
    op.run = verified::arrayElement;
    return true;
}

bool Verifier::buildContext(VerifiedOp& op, size_t offset, int depth) {
    const VerifiedOp* context = child(offset + 1, ResultType::reference(), depth);
    // A chain of any depth: the end is fixed only where the op's comparison covers the member's size
    // (keepOperand).
    if (!context || !context->next || context->writesNothing || !has(offsetOf(context->next), 3))
        return false;
    // Between the object and the member lie three bytes, of which the first two give the member's
    // size.
    const size_t memberAt = offsetOf(context->next) + 3;
    // A call of the member is verified against the class the object variable holds.
    const UProperty* variable = context->property;
    if (variable && variable->kind == PropertyKind::Object)
        contextClass_ = variable->propertyClass;
    const VerifiedOp* member = compile(memberAt, depth + 1);
    // A member that was built earlier, or lies too deep, never reaches build, which would have
    // taken the class. Clearing it here keeps it from leaking into the next expression.
    contextClass_ = nullptr;
    op.a = op.direct[0] = context;
    op.aAt = context->at;
    op.aType = ResultType::reference();
    op.b = member;
    op.bAt = at(memberAt);
    // The context writes what its member does; a member that runs the checked way checks its result's
    // type itself.
    op.writesNothing = !member || member->writesNothing;
    if (member) {
        op.valueType = member->valueType;
        // On None the checked way passes over as many bytes as the member's size says: the end is
        // fixed where that is the member's own.
        if (member->next && static_cast<size_t>(member->next - member->at) == u16(offsetOf(context->next)))
            op.next = member->next;
    }
    op.run = verified::context;
    verified::layOutChain(op);
    return true;
}

// Locals get the direct assignment; other targets with a fixed end go through storage. The target
// is compiled without a wanted type, because the target itself decides which type the value must
// have.
bool Verifier::buildAssignment(VerifiedOp& op, size_t offset, int depth) {
    const VerifiedOp* target = compile(offset + 1, depth + 1);
    if (target && target->next &&
        (target->run == verified::instanceVariable || target->run == verified::defaultVariable ||
         target->run == verified::arrayElement || target->run == verified::context ||
         target->run == verified::structMember))
        return buildStorageAssignment(op, *target, depth);
    if (!target || target->run != verified::localVariable)
        return false;
    op.a = target;
    op.direct[0] = target;
    op.property = target->property;
    op.offset = target->offset;
    setChild(op, false, offsetOf(target->next), storageType(target->property), depth);
    // The call's token and function operand must lie in the assignment's first 16 bytes. For a
    // local target that takes 1 + 5 + 5 = 11 bytes.
    if (op.b && (op.b->run == verified::finalCall || op.b->run == verified::namedCall) &&
        offsetOf(op.b->args) - offset <= 16) {
        op.holdAssignedCall().call = op.b;
        // The call's own comparison does not run from here: arguments past the assignment's bytes
        // compare themselves.
        if (callCheckedEnd(*op.b) - offset > 16)
            ops_[offsetOf(op.b->at)].call().argumentsCovered = false;
    }
    op.writesNothing = true;
    op.run = verified::assignment;
    verified::fuseConvertedAssignment(op);
    return true;
}

bool Verifier::buildStorageAssignment(VerifiedOp& op, const VerifiedOp& target, int depth) {
    op.a = &target;
    op.direct[0] = &target;
    op.property = target.property;
    // A context names its storage only when its member runs: its value runs through the dispatch.
    if (target.property)
        setChild(op, false, offsetOf(target.next), storageType(target.property), depth);
    else
        op.bAt = target.next;
    op.writesNothing = true;
    op.run = verified::storageAssignment;
    return true;
}

bool Verifier::buildJump(VerifiedOp& op, size_t offset, int depth) {
    if (!has(offset + 1, 2))
        return false;
    const uint16_t target = u16(offset + 1);
    // As Frame::jumpTo: a target at or past the end leaves the position at the end.
    op.holdJump().target = code_.empty() ? nullptr : at(std::min<size_t>(target, code_.size()));
    op.writesNothing = true;
    if (code_[offset] == token::Jump) {
        op.run = verified::jump;
        return true;
    }
    // The condition follows the token and the two-byte target. Being an operand, it is compiled
    // one level deeper than the jump.
    setChild(op, true, offset + 3, ResultType::bytes(4), depth);
    directValue(op);
    op.run = verified::jumpIfNot;
    return true;
}

bool Verifier::buildReturn(VerifiedOp& op, size_t offset, int depth) {
    const UProperty* returned = function_->returnProperty;
    if (offset + 1 >= code_.size())
        return false;
    op.writesNothing = true;
    op.run = verified::returnValue;
    // A function without a return value, or a return of nothing, has no storage to fill. Its
    // expression still has to run, so it is accepted with any type.
    if (returned && code_[offset + 1] != token::Nothing) {
        if (returned->offset < 0 || returned->offset + returned->elementSize() > function_->size)
            return false;
        op.property = const_cast<UProperty*>(returned);
        op.offset = returned->offset;
        setChild(op, true, offset + 1, storageType(returned), depth);
    } else {
        setChild(op, true, offset + 1, ResultType::any(), depth);
    }
    directValue(op);
    return true;
}

// Lets the handler run the operand straight away when it gives a value and its end is known. In
// other cases direct stays unset and the operand remains reachable through a and aAt.
void Verifier::directValue(VerifiedOp& op) {
    if (op.a && op.a->next && !op.a->writesNothing)
        op.direct[0] = op.a;
}

bool Verifier::buildCall(VerifiedOp& op, size_t offset, int depth) {
    if (!has(offset + 1, 4))
        return false;
    auto* function = dynamic_cast<UFunction*>(loadedObject(u32(offset + 1)));
    if (!function || !function->linked)
        return false;
    return finishCall(op, function, offset, depth, verified::finalCall);
}

bool Verifier::buildNamedCall(VerifiedOp& op, size_t offset, int depth, const UClass* contextClass) {
    if (!has(offset + 1, 4))
        return false;
    const UObject* outer = function_->outer;
    // A function's outer is its class, or a state of it.
    if (outer && !dynamic_cast<const UClass*>(outer))
        outer = outer->outer;
    // The object's class from an enclosing context comes before the function's own class. With
    // neither, owner is null and the call is left to the checked way.
    const auto* owner = contextClass ? contextClass : dynamic_cast<const UClass*>(outer);
    UFunction* function = owner ? owner->findFunction(Name::fromIndex(u32(offset + 1))) : nullptr;
    if (!function || !function->linked)
        return false;
    return finishCall(op, function, offset, depth, verified::namedCall);
}

// Shared end of both kinds of call. The payload and the function must be in place before
// keepArguments, which reads the parameter list from one and fills the other.
bool Verifier::finishCall(VerifiedOp& op, UFunction* function, size_t offset, int depth, VerifiedHandler run) {
    op.holdCall();
    op.function = function;
    op.args = at(offset + 5);
    if (function->returnProperty)
        op.valueType = storageType(function->returnProperty);
    else
        op.writesNothing = true;
    op.run = run;
    keepArguments(op, offset + 5, depth);
    return true;
}

// Keeps the longest run of leading arguments that fit their parameters, each starting where the
// one before ended. If the second of three is refused, the count is 1 and argumentsEnd stays
// unset. It is also unset when the call passes fewer arguments than there are parameters: the
// closing token then ends the loop early.
void Verifier::keepArguments(VerifiedOp& op, size_t position, int depth) {
    const std::vector<UProperty*>& parameters = op.function->parameters;
    CallPayload& call = op.call();
    for (const UProperty* parameter : parameters) {
        // The count is a byte, so it stops at 255 instead of wrapping to 0.
        if (call.argumentCount == UINT8_MAX || position >= code_.size() || code_[position] == token::EndOfParameters)
            return;
        const VerifiedOp* argument = child(position, storageType(parameter), depth);
        if (!argument || !argumentEnd(*argument))
            return;
        if (call.argumentCount++ == 0)
            call.firstArgument = argument;
        position = offsetOf(argumentEnd(*argument));
    }
    // Reached only with every parameter matched. Recording the closing token tells the call that
    // its arguments are complete, and lets keepOperand cover them.
    if (position < code_.size() && code_[position] == token::EndOfParameters)
        call.argumentsEnd = at(position);
}

bool Verifier::buildNative(VerifiedOp& op, uint32_t index, size_t args, int depth) {
    const VmGlobals& vm = vmGlobals();
    if (index >= vm.natives.size() || !vm.natives[index] || !vm.nativeFunctions[index])
        return false;
    OperatorPayload& native = op.holdFused();
    native.nativeIndex = index;
    native.native = vm.natives[index];
    // Stamps the op with the current generation of the native table, from which the function
    // pointer above was taken.
    native.nativeSeen = codeGeneration.natives;
    op.function = vm.nativeFunctions[index];
    op.args = at(args);
    const UProperty* returned = op.function->returnProperty;
    if (returned)
        op.valueType = storageType(returned);
    else
        op.writesNothing = true;
    // The plain native call is set first as the fallback. The fuse methods below switch the
    // handler only once their operands pass, so an early return there leaves an op that still runs
    // the native.
    op.run = verified::nativeCall;
    native.quiet = verified::quietNative(index, vm.natives[index]);
    // The word operators apply only when the native returns exactly four plain bytes.
    if (returned && storageType(returned).form() == ResultType::Form::Bytes && storageType(returned).size() == 4)
        fuse(op, args, depth);
    if (const uint8_t operation = verified::vectorOperation(index, vm.natives[index]); operation && returned)
        fuseVector(op, args, depth, operation);
    if (verified::isGotoState(index, vm.natives[index]))
        fuseGotoState(op, args, depth);
    if (const uint8_t operation = verified::shortCircuitOperation(index, vm.natives[index]); operation && returned)
        fuseShortCircuit(op, args, depth, operation);
    const verified::OperandAt operandAt = [&](size_t at, const ResultType& type) { return child(at, type, depth); };
    if (const uint8_t operation = verified::stringOperation(index, vm.natives[index]); operation && returned)
        verified::fuseString(op, code_, args, operation, operandAt,
                             [&](size_t at) { return expressionEnd(at, depth + 1); });
    if (const uint8_t operation = verified::rotatorOperation(index, vm.natives[index]); operation && returned)
        verified::fuseRotator(op, code_, args, operation, operandAt);
    return true;
}

void Verifier::fuseGotoState(VerifiedOp& op, size_t args, int depth) {
    size_t end = args;
    OperatorPayload& operands = op.holdFused();
    // Reads one or two literal names. An argument that is not a name constant leaves the plain
    // native call in place, since its value is not known until it runs.
    for (int32_t* name : {&operands.aWord, &operands.bWord}) {
        if (end >= code_.size() || code_[end] == token::EndOfParameters)
            break;
        const VerifiedOp* constant = child(end, ResultType::name(), depth);
        if (!constant || constant->run != verified::nameConstant)
            return;
        *name = static_cast<int32_t>(constant->operand);
        end = offsetOf(constant->next);
    }
    // At least one name is needed, the list must close right after, and the whole call must fit
    // the first 16 compared bytes. A two-byte native token with two names takes 2 + 5 + 5 + 1 =
    // 13.
    if (end == args || end >= code_.size() || code_[end] != token::EndOfParameters ||
        end + 1 - offsetOf(op.at) > 16)
        return;
    op.next = at(end + 1);
    op.run = verified::gotoStateCall;
    op.holdRoute();
}

void Verifier::fuseVector(VerifiedOp& op, size_t args, int depth, uint8_t operation) {
    using namespace verified;
    const auto typeOf = [](bool isFloat) { return ResultType::bytes(isFloat ? sizeof(float) : sizeof(Vector)); };
    // Each side is either a float or a whole vector. Scaling from the left, as in `2.0 * V`, is
    // the one operation whose first operand is the float.
    const ResultType aType = typeOf(operation == VectorScaleLeft);
    const ResultType bType =
        typeOf(operation == VectorScale || operation == VectorDivide || operation == VectorScaleAssign);
    const VerifiedOp* a = child(args, aType, depth);
    if (!a || !a->next || a->writesNothing)
        return;
    // Relies on the order of the operation constants: those from VectorScaleAssign on change their
    // first operand.
    const bool inPlace = operation >= VectorScaleAssign;
    // The in-place operand is looked for past these prefixes, which are not verified.
    if (inPlace && (a->token == token::Skip || a->token == token::OneBytePrefix || a->token == token::BoolVariable))
        return;
    size_t end = offsetOf(a->next);
    const VerifiedOp* b = nullptr;
    // Taking the size needs a single operand, so b stays null and the closing token is expected
    // straight after a.
    if (operation != VectorSize) {
        b = child(end, bType, depth);
        if (!b || !b->next || b->writesNothing)
            return;
        end = offsetOf(b->next);
    }
    if (end >= code_.size() || code_[end] != token::EndOfParameters)
        return;
    op.a = op.direct[0] = a;
    op.aAt = a->at;
    op.aType = aType;
    if (b) {
        op.b = op.direct[1] = b;
        op.bAt = b->at;
        op.bType = bType;
    }
    // An in-place operation writes back to a variable, so what can be known about it now is
    // recorded: whether its token names one, which property that is, and whether that property
    // holds the operand's type.
    OperatorPayload& operands = op.holdFused();
    if (inPlace) {
        operands.aNamesVariable = namesVariable(a->token);
        operands.lvalueProperty = namedProperty(*a);
        operands.lvalueHolds = vm::variableHolds(operands.lvalueProperty, aType);
    }
    operands.operation = operation;
    op.next = at(end + 1);
    op.run = fusedVector;
}

void Verifier::fuse(VerifiedOp& op, size_t args, int depth) {
    const uint8_t operation = verified::fusedOperation(op.fused().nativeIndex, op.fused().native);
    if (!operation)
        return;
    // Also relies on the order of the constants: from PreIncrement on, the operations change a
    // variable and go to fuseStep; those below only read two values.
    if (operation >= verified::PreIncrement) {
        fuseStep(op, args, depth, operation);
        return;
    }
    const VerifiedOp* a = valueOperand(args, depth);
    const std::optional<size_t> aEnd = a ? operandEnd(*a, args, depth) : std::nullopt;
    const VerifiedOp* b = aEnd ? valueOperand(*aEnd, depth) : nullptr;
    const std::optional<size_t> bEnd = b ? operandEnd(*b, *aEnd, depth) : std::nullopt;
    if (!bEnd)
        return;
    const size_t end = *bEnd;
    if (end >= code_.size() || code_[end] != token::EndOfParameters)
        return;
    OperatorPayload& operands = op.holdFused();
    op.a = a;
    op.b = b;
    op.aAt = at(args);
    op.bAt = at(*aEnd);
    op.aType = op.bType = ResultType::bytes(4);
    operands.operation = operation;
    op.run = verified::fusedBinary;
    if (!a->next || !b->next) {
        // An operand that is a call ends where the call leaves the position: the operands are run
        // from where the one before ended, as the native reads them.
        operands.looseEnd = at(end + 1);
        return;
    }
    op.direct[0] = a;
    op.direct[1] = b;
    operands.aSource = operandSource(*a);
    operands.bSource = operandSource(*b);
    // Both operands must be readable as words without running a handler. If a fails, b's word is
    // not filled in, so aWord and bWord are meaningful together only when wordOperands is set.
    op.wordOperands =
        wordOf(*a, operands.aSource, operands.aWord) && wordOf(*b, operands.bSource, operands.bWord);
    if (op.wordOperands) {
        // Notes the offset and property of a local operand. When both operands are locals, the
        // second overwrites the first.
        for (const auto& [operand, source] :
             {std::pair{a, operands.aSource}, std::pair{b, operands.bSource}}) {
            if (source == LocalWord || source == LocalIntFloat) {
                const VerifiedOp& local = source == LocalWord ? *operand : *operand->a;
                operands.lvalueOffset = static_cast<int32_t>(local.offset);
                operands.lvalueProperty = local.property;
            }
        }
        if (operation == verified::FloatRemainder && operands.aSource == LocalIntFloat &&
            operands.bSource == ConstantWord) {
            const auto divisor = std::bit_cast<float>(operands.bWord);
            // Accepts a divisor that is a whole number and exact as a float: 7.0 gives 7, while
            // 2.5 turns into 2, converts back to 2.0 and is refused. Zero is excluded, and the
            // size is tested before the cast because converting a float outside the int range is
            // undefined.
            if (divisor != 0.0f && std::fabs(divisor) <= wholeFloatLimit &&
                static_cast<float>(static_cast<int32_t>(divisor)) == divisor)
                operands.intDivisor = static_cast<int32_t>(divisor);
        }
    }
    const auto treeLeaf = [](const VerifiedOp& operand, uint8_t source) {
        return wordLeaf(operand, source) || verified::treeIndexedLeaf(operand) ||
               verified::byteElementLeaf(operand);
    };
    op.wordTree = treeLeaf(*a, operands.aSource) && treeLeaf(*b, operands.bSource);
    if (op.wordTree) {
        // A count of 0 means that the tree cannot be laid out flat. The operator then stays a
        // fused binary that runs its operands directly.
        const uint8_t count = verified::wordStepsOf(op);
        op.wordTree = count != 0;
        if (op.wordTree)
            op.holdTree().wordStepCount = count;
    }
    op.next = at(end + 1);
}

// Decides whether a flat tree can read the operand in place. A nested operator qualifies only if
// it is a tree itself; as operands are compiled first, trees grow from the leaves up and one
// unsuitable leaf keeps the operators above it out too.
bool Verifier::wordLeaf(const VerifiedOp& operand, uint8_t source) {
    using namespace verified;
    if (source == LocalWord || source == ConstantWord || source == LocalIntFloat)
        return true;
    if (operand.run == fusedBinary)
        return operand.wordTree;
    // Tested after the sources above, because an int local converted to float has no copySize of
    // its own and would fail here.
    if (operand.copySize != 4)
        return false;
    if (operand.run == instanceVariable)
        return true;
    if (operand.run == structMember)
        return operand.a->run == localVariable || operand.a->run == instanceVariable;
    // For an element, the index must be a four-byte local and the array a local or instance
    // variable. Other indexes are left to the header's treeIndexedLeaf.
    return operand.run == arrayElement && operand.a->run == localVariable && operand.a->copySize == 4 &&
           (operand.b->run == instanceVariable || operand.b->run == localVariable);
}

void Verifier::fuseStep(VerifiedOp& op, size_t args, int depth, uint8_t operation) {
    const bool floatStep = operation == verified::FloatAddAssign || operation == verified::FloatSubtractAssign;
    const VerifiedOp* variable = child(args, ResultType::bytes(4), depth);
    if (!variable || !variable->next || variable->writesNothing)
        return;
    // The quick step on a local needs the exact kind: other four-byte values, such as bools, share
    // the size but not the arithmetic. Operations from IntMultiplyAssign on take the general route
    // even for locals.
    const bool local = operation < verified::IntMultiplyAssign && variable->run == verified::localVariable &&
                       variable->property->kind == (floatStep ? PropertyKind::Float : PropertyKind::Int);
    // The in-place operand is looked for past these prefixes, which are not verified.
    const uint8_t t = variable->token;
    if (!local && (t == token::Skip || t == token::OneBytePrefix || t == token::BoolVariable))
        return;
    size_t end = offsetOf(variable->next);
    OperatorPayload& operands = op.holdFused();
    // Operations below IntAddAssign are increments and decrements, which have no right operand;
    // the closing token must then follow the variable directly.
    if (operation >= verified::IntAddAssign) {
        const VerifiedOp* by = end < code_.size() ? valueOperand(end, depth) : nullptr;
        if (!by || !by->next)
            return;
        // Locals and constants are read inline; other operands with a fixed end run their handler.
        uint8_t source = operandSource(*by);
        if (!local || (source != LocalWord && source != ConstantWord))
            source = RunOperand;
        else if (!wordOf(*by, source, operands.bWord))
            return;
        op.b = by;
        op.bAt = at(end);
        op.bType = ResultType::bytes(4);
        operands.bSource = source;
        op.direct[1] = by;
        // Marks a step on a local whose right side is a single leaf read in place, such as an
        // instance variable. A right side that is itself an operator is left unmarked.
        op.wordTree =
            local && source == RunOperand && by->run != verified::fusedBinary && wordLeaf(*by, source);
        end = offsetOf(by->next);
    }
    if (end >= code_.size() || code_[end] != token::EndOfParameters)
        return;
    op.a = variable;
    op.aAt = at(args);
    op.direct[0] = variable;
    op.aType = ResultType::bytes(4);
    op.next = at(end + 1);
    operands.operation = operation;
    op.run = local ? verified::fusedStep : verified::variableStep;
    if (!local) {
        operands.aNamesVariable = namesVariable(t);
        operands.lvalueProperty = namedProperty(*variable);
        operands.lvalueHolds = vm::variableHolds(operands.lvalueProperty, op.aType);
        // May replace the handler just set with placedStep, so it must run after the lvalue facts
        // above are recorded.
        placeStep(op, *variable);
    }
}

void Verifier::placeStep(VerifiedOp& op, const VerifiedOp& variable) {
    OperatorPayload& operands = op.holdFused();
    // Passing RunOperand skips the shortcuts for locals and constants in wordLeaf, so only an
    // instance variable, a struct member or an array element gets through.
    if (!operands.aNamesVariable || !operands.lvalueHolds || variable.run == verified::fusedBinary ||
        !wordLeaf(variable, RunOperand))
        return;
    const VerifiedOp* by = op.b;
    uint8_t conversion = verified::NoLocalConversion;
    uint8_t source = RunOperand;
    if (by) {
        source = operandSource(*by);
        // Looks through an int-float conversion to the value beneath it. A conversion with a
        // copySize was folded to a constant and needs none of this. For `Count += int(F)` with F a
        // float local, the step keeps FloatLocalToInt and reads F itself as the right operand.
        if (source == RunOperand && by->run == verified::conversion && !by->copySize) {
            conversion = by->token == token::IntToFloat   ? verified::IntLocalToFloat
                         : by->token == token::FloatToInt ? verified::FloatLocalToInt
                                                        : verified::NoLocalConversion;
            by = by->direct[0];
            if (!conversion || !by || by->next != op.b->next)
                return;
            source = operandSource(*by);
        }
        if (!wordLeaf(*by, source))
            return;
    }
    // The kind records where the variable lives. An instance variable is the default; for a member
    // or an element the holder decides between frame and object.
    uint8_t kind = WordStep::Instance;
    if (variable.run == verified::structMember)
        kind = variable.a->run == verified::localVariable ? WordStep::LocalMember : WordStep::InstanceMember;
    else if (variable.run == verified::arrayElement)
        kind = variable.b->run == verified::localVariable ? WordStep::LocalElement : WordStep::InstanceElement;
    operands.placedKind = kind;
    operands.stepConversion = conversion;
    // Replaces the RunOperand that fuseStep stored, so that the right side is read at its real
    // source.
    operands.bSource = source;
    op.run = verified::placedStep;
}

bool Verifier::namesVariable(uint8_t t) {
    return t == token::LocalVariable || t == token::InstanceVariable || t == token::DefaultVariable ||
           t == token::NativeParameter || t == token::ArrayElement || t == token::StructMember ||
           t == token::Context || t == token::ClassContext;
}

// Fills the word for operands read inline: the value's bits for a constant, the frame offset for a
// local. False means that there is no such word, or that the offset does not fit 32 bits.
bool Verifier::wordOf(const VerifiedOp& operand, uint8_t source, int32_t& word) {
    if (source == ConstantWord) {
        std::memcpy(&word, operand.constant, sizeof word);
        return true;
    }
    if (source != LocalWord && source != LocalIntFloat)
        return false;
    const int64_t offset = source == LocalWord ? operand.offset : operand.a->offset;
    if (offset < 0 || offset > INT32_MAX)
        return false;
    word = static_cast<int32_t>(offset);
    return true;
}

// Unlike fixedOperand, this also accepts a call whose end is not known; operandEnd then finds the
// end by walking the bytes.
const VerifiedOp* Verifier::valueOperand(size_t offset, int depth) {
    const VerifiedOp* op = child(offset, ResultType::bytes(4), depth);
    return op && !op->writesNothing ? op : nullptr;
}

std::optional<size_t> Verifier::operandEnd(const VerifiedOp& operand, size_t offset, int depth) {
    return operand.next ? std::optional<size_t>(offsetOf(operand.next)) : expressionEnd(offset, depth + 1);
}

uint8_t Verifier::operandSource(const VerifiedOp& operand) {
    if (operand.run == verified::localVariable && operand.copySize == 4)
        return LocalWord;
    // A conversion carries a copySize only after foldConstant, so one of four bytes is as good as
    // a constant. A conversion folded to a byte has size 1 and is run instead.
    if ((operand.run == verified::constant || operand.run == verified::conversion) &&
        operand.copySize == 4)
        return ConstantWord;
    if (operand.run == verified::conversion && operand.token == token::IntToFloat && operand.a &&
        operandSource(*operand.a) == LocalWord)
        return LocalIntFloat;
    return RunOperand;
}

bool Verifier::buildConversion(VerifiedOp& op, size_t offset, int depth) {
    const std::optional<ConversionTypes> types = conversionTypes(code_[offset]);
    if (!types || types->from == ValueType::String)
        return false;
    op.valueType = conversionType(types->to);
    setChild(op, true, offset + 1, conversionType(types->from), depth);
    // The conversion ends where its operand does. With a refused operand or one without a fixed
    // end, next is null and the operand is reached through aAt.
    op.next = op.a ? op.a->next : nullptr;
    directValue(op);
    op.run = verified::conversion;
    OperatorPayload& operands = op.holdFused();
    // Folding comes before localConversion is asked, as it changes the op that function inspects.
    foldConstant(op, *types);
    operands.operation = verified::localConversion(op);
    // `I % 7` as an int: the float remainder of an int local by a whole divisor, taken on ints.
    const VerifiedOp* value = op.direct[0];
    if (op.token == token::FloatToInt && value && value->run == verified::fusedBinary &&
        value->wordOperands && value->fused().intDivisor)
        operands.intDivisor = value->fused().intDivisor;
    return true;
}

// Converts a literal number once, now, and keeps the result in the op. The handler stays
// conversion, so a nonzero copySize is what tells a folded one. Since its operand must be a plain
// constant, a conversion around a folded conversion is not folded again.
void Verifier::foldConstant(VerifiedOp& op, const ConversionTypes& types) {
    const auto number = [](ValueType type) {
        return type == ValueType::Byte || type == ValueType::Int || type == ValueType::Float;
    };
    if (!op.a || op.a->run != verified::constant || !number(types.from) || !number(types.to))
        return;
    // As the conversion handler reads its operand: into zeroed storage.
    alignas(8) uint8_t value[16] = {};
    // A byte constant fills just the first byte; the zeros behind it keep the conversion from
    // reading leftover data.
    std::memcpy(value, op.a->constant, op.a->copySize);
    vm::convertValue(op.token, value, op.constant);
    // A byte (`Composite[J] = 1`) is stored as its one byte.
    op.copySize = types.to == ValueType::Byte ? 1 : 4;
}

} // namespace hv::vm
