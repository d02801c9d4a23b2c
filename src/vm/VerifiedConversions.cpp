#include "vm/VerifiedConversions.h"

#include "vm/VerifiedOps.h"

namespace hv::verified {

namespace {

constexpr uint8_t intToFloatToken = 0x3F;
constexpr uint8_t floatToIntToken = 0x44;

} // namespace

uint8_t localConversion(const VerifiedOp& conversion) {
    const VerifiedOp* from = conversion.direct[0];
    if (conversion.copySize || !conversion.next || !from || from->run != localVariable || from->copySize != 4 ||
        from->offset < 0 || from->offset > INT32_MAX)
        return NoLocalConversion;
    if (conversion.token == floatToIntToken)
        return FloatLocalToInt;
    return conversion.token == intToFloatToken ? IntLocalToFloat : NoLocalConversion;
}

void fuseConvertedAssignment(VerifiedOp& assignment) {
    const VerifiedOp* value = assignment.b;
    if (assignment.run != verified::assignment || !assignment.a || assignment.a->copySize != 4 || !value ||
        value->run != conversion || !value->operation)
        return;
    const VerifiedOp& from = *value->direct[0];
    assignment.direct[1] = value;
    assignment.operation = value->operation;
    assignment.lvalueOffset = static_cast<int32_t>(from.offset);
    assignment.lvalueProperty = from.property;
    assignment.run = convertedAssignment;
}

void convertedAssignment(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    assignConverted(op, frame);
}

} // namespace hv::verified
