// The verifier's builds of branches (Verifier.h): a switch whose labels are all constants, run by its value
// (verified::switchByValue), its labels' values kept as the checked way compares them; the case labels the
// statements before them run into; `&&` and `||` on operands with a fixed end (verified::shortCircuit).

#include "vm/fast/Verifier.h"

#include "core/Name.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/fast/VerifiedOps.h"

#include <algorithm>
#include <cstring>

namespace hv::vm {

namespace {

// Switch values are compared as bytes in zeroed buffers of this size, at least eight bytes of them.
constexpr int64_t switchScratchSize = 256;
constexpr size_t comparedWord = 8;
// Labels a switch run by value keeps at most.
constexpr size_t maxSwitchLabels = 1024;

// A value that lies in the first eight bytes of the zeroed buffer the checked way compares.
bool wordSwitchValue(const ResultType& type) {
    const ResultType::Form form = type.form();
    return (form == ResultType::Form::Bytes || form == ResultType::Form::Name ||
            form == ResultType::Form::Reference) &&
           type.size() > 0 && type.size() <= static_cast<int64_t>(comparedWord);
}

bool constantToken(uint8_t t) {
    return t == token::IntConstant || t == token::FloatConstant || t == token::NameConstant ||
           t == token::ByteConstant || t == token::IntConstantByte || t == token::IntZero || t == token::IntOne ||
           t == token::True || t == token::False || t == token::NoObject;
}

} // namespace

const VerifiedOp* Verifier::caseConstant(size_t offset, int depth) {
    // Only constants are compiled from here, so that nothing that jumps is taken for a sub-expression.
    if (offset >= code_.size() || !constantToken(code_[offset]))
        return nullptr;
    const VerifiedOp* label = child(offset, ResultType::scratch(switchScratchSize), depth);
    if (!label || !label->next || label->copySize > comparedWord ||
        (label->run != verified::constant && label->run != verified::nameConstant))
        return nullptr;
    return label;
}

bool Verifier::buildCase(VerifiedOp& op, size_t offset, int depth) {
    if (!has(offset + 1, 2))
        return false;
    op.writesNothing = true;
    op.run = verified::caseLabel;
    if (u16(offset + 1) == token::DefaultCase) {
        op.next = at(offset + 3);
        return true;
    }
    const VerifiedOp* label = caseConstant(offset + 3, depth);
    if (!label)
        return false;
    op.direct[0] = label;
    op.next = label->next;
    return true;
}

bool Verifier::buildSwitch(VerifiedOp& op, size_t offset, int depth) {
    if (depth != 0 || !has(offset + 1, 1))
        return false;
    const uint8_t valueSize = code_[offset + 1];
    if (valueSize == 0 || valueSize > comparedWord)
        return false;
    setChild(op, true, offset + 2, ResultType::scratch(switchScratchSize), depth);
    const VerifiedOp* value = op.a;
    if (!value || !value->next || value->writesNothing || !wordSwitchValue(value->valueType))
        return false;
    // The chain of labels, each link leading forward to the next, up to the default one.
    std::vector<SwitchCase> labels;
    uint32_t nameLimit = 0;
    size_t position = offsetOf(value->next);
    for (;;) {
        if (labels.size() >= maxSwitchLabels || !has(position, 3) || code_[position] != token::Case)
            return false;
        SwitchCase label;
        label.at = at(position);
        const uint16_t link = u16(position + 1);
        if (link == token::DefaultCase) {
            label.size = 3;
            label.target = at(position + 3);
            std::memcpy(label.bytes, label.at, label.size);
            labels.push_back(label);
            break;
        }
        const VerifiedOp* constant = caseConstant(position + 3, depth);
        if (!constant || link <= position || link >= code_.size())
            return false;
        const size_t end = offsetOf(constant->next);
        if (end - position > sizeof label.bytes)
            return false;
        std::memcpy(&label.value, constant->constant, constant->copySize);
        label.target = constant->next;
        label.size = static_cast<uint8_t>(end - position);
        std::memcpy(label.bytes, label.at, label.size);
        if (constant->run == verified::nameConstant)
            nameLimit = std::max(nameLimit, constant->operand + 1);
        labels.push_back(label);
        position = link;
    }
    for (SwitchCase& label : labels) {
        const size_t target = offsetOf(label.target);
        label.targetOp = target < code_.size() ? &ops_[target] : nullptr;
    }
    auto& kept = switchCases_.emplace_back(std::make_unique<SwitchCase[]>(labels.size()));
    std::copy(labels.begin(), labels.end(), kept.get());
    SwitchPayload& payload = op.holdSwitch();
    payload.cases = kept.get();
    payload.caseCount = static_cast<uint16_t>(labels.size() - 1);
    payload.nameLimit = nameLimit;
    op.direct[0] = value;
    op.next = value->next;
    op.writesNothing = true;
    op.run = verified::switchByValue;
    return true;
}

// The operands of `&&` and `||` as the native reads them: the left with a fixed end, then the skip over
// the right, the right with a fixed end and the end of the parameters. The handler reads the skip and the
// end as the native does, so that they need no comparison; the end is fixed where the op's own comparison
// covers them.
void Verifier::fuseShortCircuit(VerifiedOp& op, size_t args, int depth, uint8_t operation) {
    const VerifiedOp* a = fixedOperand(args, depth);
    if (!a)
        return;
    const size_t skip = offsetOf(a->next);
    if (!has(skip, 3) || code_[skip] != token::Skip)
        return;
    const VerifiedOp* b = fixedOperand(skip + 3, depth);
    if (!b)
        return;
    const size_t end = offsetOf(b->next);
    if (!has(end, 1) || code_[end] != token::EndOfParameters)
        return;
    op.a = a;
    op.aAt = a->at;
    op.aType = ResultType::bytes(4);
    op.b = b;
    op.bAt = b->at;
    op.bType = ResultType::bytes(4);
    if (end + 1 - offsetOf(op.at) <= 16 && u16(skip + 1) == end + 1 - (skip + 3))
        op.next = at(end + 1);
    op.holdFused().operation = operation;
    op.run = verified::shortCircuit;
}

} // namespace hv::vm
