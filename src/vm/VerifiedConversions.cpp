/*
 * Recognises conversions whose operand is a local read in place, and folds an assignment of such a
 * conversion into a single op. The kind found by localConversion travels in the value's
 * `operation`; fuseConvertedAssignment tests it and copies the source local's place into the
 * assignment, which assignConverted then runs without visiting the operand's op.
 */
#include "vm/VerifiedConversions.h"

#include "vm/VerifiedOps.h"

namespace hv::verified {

namespace {

constexpr uint8_t byteToIntToken = 0x3A;
constexpr uint8_t byteToFloatToken = 0x3C;
constexpr uint8_t intToByteToken = 0x3D;
constexpr uint8_t intToFloatToken = 0x3F;
constexpr uint8_t floatToIntToken = 0x44;

uint8_t conversionOfToken(uint8_t token) {
    switch (token) {
    case floatToIntToken:
        return FloatLocalToInt;
    case intToFloatToken:
        return IntLocalToFloat;
    case byteToIntToken:
        return ByteLocalToInt;
    case byteToFloatToken:
        return ByteLocalToFloat;
    case intToByteToken:
        return IntLocalToByte;
    default:
        return NoLocalConversion;
    }
}

} // namespace

uint8_t localConversion(const VerifiedOp& conversion) {
    const VerifiedOp* from = conversion.direct[0];
    const uint8_t kind = conversionOfToken(conversion.token);
    // The upper limit on the offset matters because fuseConvertedAssignment narrows it to int32_t.
    if (kind == NoLocalConversion || conversion.copySize || !conversion.next || !from ||
        from->run != localVariable || from->copySize != convertedSourceSize(kind) || from->offset < 0 ||
        from->offset > INT32_MAX)
        return NoLocalConversion;
    return kind;
}

void fuseConvertedAssignment(VerifiedOp& assignment) {
    const VerifiedOp* value = assignment.b;
    if (assignment.run != verified::assignment || !assignment.a || !value || value->run != conversion ||
        !value->operation || assignment.a->copySize != convertedResultSize(value->operation))
        return;
    // A nonzero kind implies that localConversion found an operand, so direct[0] is followed
    // without a null test.
    const VerifiedOp& from = *value->direct[0];
    assignment.direct[1] = value;
    assignment.operation = value->operation;
    // From here the lvalue fields describe the local that is read, not the one assigned; the
    // target is still given by the assignment's own `offset`.
    assignment.lvalueOffset = static_cast<int32_t>(from.offset);
    assignment.lvalueProperty = from.property;
    assignment.run = convertedAssignment;
}

void convertedAssignment(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    assignConverted(op, frame);
}

} // namespace hv::verified
