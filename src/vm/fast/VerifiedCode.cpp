// A function's verified code: the verifier's ops (Verifier.h) and what is laid out over them once they are
// all known. An expression that would fail a check, or that the fast handlers do not cover, is left out and
// runs the checked way, with the same warnings and faults as before.

#include "vm/fast/VerifiedCode.h"
#include "vm/fast/Verifier.h"

#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "vm/fast/VerifiedOpTables.h"
#include "vm/fast/VerifiedConditions.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedWordTrees.h"
#include "vm/interpreter/StorageTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace hv::vm {

namespace {

// A return of an operator on two calls' results whose operator and first call (arguments and all, where the
// call compares them) lie in the return's first 32 bytes: the return compares them with its own, and runs
// both calls straight from it (verified::returnOperatorOfCalls).
void fuseReturnsOfCalls(VerifiedCode& verified, const std::vector<uint8_t>& code) {
    const auto isCall = [](const VerifiedOp* op) {
        return op && (op->run == verified::finalCall || op->run == verified::namedCall);
    };
    for (VerifiedOp& op : verified.ops) {
        const VerifiedOp* fused = op.a;
        if (op.run != verified::returnValue || op.direct[0] || !fused ||
            fused->run != verified::fusedBinary || !fused->fused().looseEnd || !isCall(fused->a) ||
            !isCall(fused->b))
            continue;
        const uint8_t* end = fused->a->comparedEnd;
        if (!end || !fused->comparedEnd || fused->comparedEnd > end || end - op.at > 32)
            continue;
        op.longSpan = end - op.at > 16;
        keepSpan(op, static_cast<uint8_t>(std::min<ptrdiff_t>(end - op.at, 16)), code.data(), code.size());
        keepTail(op, op.at + 16, end, code.data(), code.size());
        op.run = verified::returnOperatorOfCalls;
    }
}

} // namespace

VerifiedCode verifyCode(UFunction* function) {
    VerifiedCode verified;
    verified.start = reinterpret_cast<uintptr_t>(function->code.data());
    verified.size = function->code.size();
    verified.layoutCount = structLayoutCount;
    verified.ops = takeOpTable(function->code.size());
    verified.plainLocals = function->destructibleProperties.empty();
    for (const UProperty* parameter : function->parameters) {
        verified.parameterTypes.push_back(storageType(parameter));
        if (parameter->propertyFlags & PropertyFlags::OutParameter)
            verified.plainLocals = false;
    }
    if (function->returnProperty)
        verified.returnCopySize = plainCopySize(function->returnProperty);
    verified.usable = Verifier(function, verified).run();
    if (verified.usable) {
        verified::layOutWordTrees(verified);
        verified::layOutConditionTests(verified);
        verified::layOutElementStores(verified);
    }
    for (const VerifiedOp& op : verified.ops) {
        if (op.run)
            verified.levels = std::max(verified.levels, op.levels);
    }
    if (verified.usable && verified.size) {
        const VerifiedOp& first = verified.ops[0];
        const VerifiedOp* direct = first.direct[0];
        if (first.run == verified::returnValue && first.property && direct &&
            direct->run == verified::fusedBinary && direct->wordTree)
            verified.leafOperator = direct;
    }
    if (verified.usable) {
        const auto hasSite = [](const VerifiedOp& op) {
            return (op.run == verified::finalCall || op.run == verified::namedCall) && op.holds(OpPayload::Call) &&
                   op.call().argumentsEnd;
        };
        verified.sites.resize(static_cast<size_t>(std::count_if(verified.ops.begin(), verified.ops.end(), hasSite)));
        CallSite* site = verified.sites.data();
        for (VerifiedOp& op : verified.ops) {
            if (hasSite(op))
                op.call().siteRoom = site++;
        }
    }
    if (verified.usable)
        fuseReturnsOfCalls(verified, function->code);
    return verified;
}

} // namespace hv::vm
