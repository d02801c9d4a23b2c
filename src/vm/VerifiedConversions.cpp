#include "vm/VerifiedConversions.h"

#include "vm/VerifiedLocals.h"
#include "vm/VerifiedOps.h"

#include "core/VectorMath.h"

#include <bit>
#include <cstring>

namespace hv::verified {

namespace {

constexpr uint8_t intToFloatToken = 0x3F;
constexpr uint8_t floatToIntToken = 0x44;

// What convertedAssignment converts (VerifiedOp::operation).
enum ConvertedOperation : uint8_t { FloatToInt = 1, IntToFloat };

} // namespace

void fuseConvertedAssignment(VerifiedOp& assignment) {
    const VerifiedOp* value = assignment.b;
    if (assignment.run != verified::assignment || !assignment.a || assignment.a->copySize != 4 || !value ||
        value->run != conversion || value->copySize || !value->next ||
        (value->token != intToFloatToken && value->token != floatToIntToken))
        return;
    const VerifiedOp* from = value->direct[0];
    if (!from || from->run != localVariable || from->copySize != 4 || from->offset < 0 || from->offset > INT32_MAX)
        return;
    assignment.direct[1] = value;
    assignment.operation = value->token == floatToIntToken ? FloatToInt : IntToFloat;
    assignment.lvalueOffset = static_cast<int32_t>(from->offset);
    assignment.lvalueProperty = from->property;
    assignment.run = convertedAssignment;
}

void convertedAssignment(const VerifiedOp& op, Frame& frame, UObject*, void*, const ResultType&) {
    // The assignment names its target, then its value the local it reads: that one stays.
    const uint8_t* from = nameLocalAt(frame, static_cast<size_t>(op.lvalueOffset), op.lvalueProperty);
    uint32_t bits;
    std::memcpy(&bits, from, sizeof bits);
    frame.code = op.b->next;
    frame.skippedResult = nullptr;
    uint8_t* target = frame.locals + op.offset;
    if (op.operation == FloatToInt) {
        const int32_t converted = floatToInt(std::bit_cast<float>(bits));
        std::memcpy(target, &converted, sizeof converted);
    } else {
        const auto converted = static_cast<float>(std::bit_cast<int32_t>(bits));
        std::memcpy(target, &converted, sizeof converted);
    }
}

} // namespace hv::verified
