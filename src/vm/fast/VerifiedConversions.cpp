/*
 * Collapses an assignment whose value is a converted int, float or byte local into a single op.
 * localConversion picks the kind; fuseConvertedAssignment needs that kind already in the
 * conversion's payload and copies it, with the source's offset and property, into the assignment's
 * own. convertedAssignment then works from that payload without dispatching the conversion.
 */
#include "vm/fast/VerifiedConversions.h"
#include "vm/fast/VerifiedOps.h"

#include "core/TokenCodes.h"

namespace hv::verified {

namespace {

uint8_t conversionOfToken(uint8_t code) {
    switch (code) {
    case token::FloatToInt:
        return FloatLocalToInt;
    case token::IntToFloat:
        return IntLocalToFloat;
    case token::ByteToInt:
        return ByteLocalToInt;
    case token::ByteToFloat:
        return ByteLocalToFloat;
    case token::IntToByte:
        return IntLocalToByte;
    default:
        return NoLocalConversion;
    }
}

} // namespace

uint8_t localConversion(const VerifiedOp& conversion) {
    const VerifiedOp* from = conversion.direct[0];
    const uint8_t kind = conversionOfToken(conversion.token);
    // The offset must fit the payload's 32-bit lvalueOffset, and `next` is where the fused
    // assignment leaves the frame's code position.
    if (kind == NoLocalConversion || conversion.copySize || !conversion.next || !from ||
        from->run != localVariable || from->copySize != convertedSourceSize(kind) || from->offset < 0 ||
        from->offset > INT32_MAX)
        return NoLocalConversion;
    return kind;
}

void fuseConvertedAssignment(VerifiedOp& assignment) {
    const VerifiedOp* value = assignment.b;
    // The store writes 4 bytes, or 1 for IntLocalToByte, so a target of another size would have
    // its neighbours overwritten or keep stale bytes.
    if (assignment.run != verified::assignment || !assignment.a || !value || value->run != conversion ||
        !value->fused().operation || assignment.a->copySize != convertedResultSize(value->fused().operation))
        return;
    const VerifiedOp& from = *value->direct[0];
    assignment.direct[1] = value;
    OperatorPayload& operands = assignment.holdFused();
    operands.operation = value->fused().operation;
    operands.lvalueOffset = static_cast<int32_t>(from.offset);
    operands.lvalueProperty = from.property;
    assignment.run = convertedAssignment;
}

void convertedAssignment(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    assignConverted(op, frame);
}

} // namespace hv::verified
