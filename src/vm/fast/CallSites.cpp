#include "vm/fast/CallSites.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/CodeGeneration.h"
#include "vm/VmGlobals.h"
#include "vm/calls/LocalsArena.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace hv::vm {

namespace {

// How the site's call runs the argument itself, its native (if any) holding now; nothing for an argument it
// cannot run.
std::optional<PlainArgumentKind> plainArgument(const VerifiedOp& argument) {
    const auto fourBytes = [&](PlainArgumentKind kind) {
        return argument.copySize == 4 ? std::optional(kind) : std::nullopt;
    };
    if (argument.run == verified::localVariable)
        return fourBytes(LocalArgument);
    if (argument.run == verified::constant)
        return fourBytes(ConstantArgument);
    if (argument.run == verified::fusedBinary) {
        if (argument.wordOperands && verified::nativeStillHolds(argument))
            return OperatorArgument;
        return std::nullopt;
    }
    if (argument.run != verified::conversion)
        return std::nullopt;
    if (argument.copySize)
        return fourBytes(ConstantArgument);
    // The int remainder of an int local by a constant (`I % 7` into an int).
    const VerifiedOp* remainder = argument.direct[0];
    if (argument.fused().intDivisor && remainder && remainder->run == verified::fusedBinary &&
        remainder->wordOperands && verified::nativeStillHolds(*remainder))
        return RemainderArgument;
    return std::nullopt;
}

// Keeps the bytes of the call's arguments and the end of its parameters, as they are now, in the site's
// loads; false where they do not fit them.
bool keepArgumentBytes(CallSite& site, const VerifiedOp& call, const VerifiedCode& caller) {
    const auto* codeStart = reinterpret_cast<const uint8_t*>(caller.start);
    const uint8_t* codeEnd = codeStart + caller.size;
    const uint8_t* first = call.args;
    const uint8_t* end = call.call().argumentsEnd + 1;
    if (caller.size < 8 || first < codeStart || end > codeEnd || end <= first || end - first > 32)
        return false;
    for (int k = 0; k < 4; ++k) {
        const uint8_t* from = std::min(first + 8 * k, end);
        const uint8_t* to = std::min(from + 8, end);
        const uint8_t* load = std::min(from, codeEnd - 8);
        uint64_t mask = 0;
        for (const uint8_t* byte = from; byte < to; ++byte)
            mask |= uint64_t{0xFF} << (8 * (byte - load));
        uint64_t bytes;
        std::memcpy(&bytes, load, sizeof bytes);
        site.argumentLoad[k] = load;
        site.argumentBytes[k] = bytes & mask;
        site.argumentMask[k] = mask;
        if (mask)
            site.argumentLoads = static_cast<uint8_t>(k + 1);
    }
    return true;
}

// True when every argument is one the site's call runs itself, its bytes as verified, and the end of the
// parameters follows them; the bytes are kept where the call's own comparison does not cover them.
bool plainArguments(CallSite& site, const VerifiedOp& call, const VerifiedCode& caller) {
    if (call.call().argumentCount > CallSite::argumentLimit)
        return false;
    const VerifiedOp* argument = call.call().firstArgument;
    for (uint8_t i = 0; i < call.call().argumentCount; ++i) {
        const std::optional<PlainArgumentKind> kind = plainArgument(*argument);
        if (!kind || !intact(*argument))
            return false;
        site.arguments[i] = argument;
        site.argumentKinds[i] = *kind;
        argument = nextArgument(argument);
    }
    return *call.call().argumentsEnd == token::EndOfParameters &&
           (call.call().argumentsCovered || keepArgumentBytes(site, call, caller));
}

// True when the call keeps every argument, at most as many as a site takes, and the end of the parameters
// follows them.
bool keptArguments(const VerifiedOp& call) {
    return call.call().argumentCount <= CallSite::argumentLimit &&
           *call.call().argumentsEnd == token::EndOfParameters;
}

} // namespace

void rememberSiteCallee(const VerifiedCode* caller, const VerifiedOp& op, const UClass* objectClass,
                        const UState* state, UFunction* function, PreparedCode* prepared,
                        const VerifiedCode* verified) {
    CallSite* site = op.call().siteRoom;
    if (!site || !caller || !op.call().argumentsEnd || op.layoutCount != structLayoutCount ||
        caller->layoutCount != structLayoutCount)
        return;
    // The form as the call found it current: built from the prepared form's code under these layouts. A leaf
    // gives a value; another body may give none.
    const bool gives = function->returnProperty != nullptr;
    if (prepared->verified.get() != verified || !verified->usable || !verified->plainLocals ||
        (gives ? verified->returnCopySize != 4 : verified->leafOperator != nullptr) ||
        verified->layoutCount != structLayoutCount || prepared->layoutCount != structLayoutCount ||
        verified->start != reinterpret_cast<uintptr_t>(prepared->codeStart) ||
        function->parameters.size() != op.call().argumentCount ||
        static_cast<size_t>(function->size) + 16 > LocalsArena::slack)
        return;
    if (site->tables != codeGeneration.functionTables || site->forms != codeGeneration.preparedForms ||
        site->natives != codeGeneration.natives) {
        *site = CallSite{};
        site->tables = codeGeneration.functionTables;
        site->forms = codeGeneration.preparedForms;
        site->natives = codeGeneration.natives;
        site->plainArguments = plainArguments(*site, op, *caller);
        site->generalArguments = !site->plainArguments && keptArguments(op);
    }
    // An operator on locals and constants runs without its native's check: it holds now.
    const VerifiedOp* leaf = verified->leafOperator;
    if (!(site->plainArguments || site->generalArguments) ||
        (leaf && leaf->wordOperands && !verified::nativeStillHolds(*leaf)) || site->natives != codeGeneration.natives)
        return;
    CalleeEntry* entry = nullptr;
    for (CalleeEntry& kept : site->entries) {
        if (kept.function && kept.objectClass == objectClass && kept.state == state)
            entry = &kept;
    }
    if (!entry) {
        entry = &site->entries[site->next];
        site->next = static_cast<uint8_t>((site->next + 1) % CallSite::entryCount);
    }
    // A site of any arguments runs a leaf as another body (runSiteArgumentsCall).
    *entry = {objectClass, state, function, prepared, verified, {}, 0, leaf != nullptr && site->plainArguments};
    entry->returnOffset = gives ? static_cast<uint8_t>(function->returnProperty->offset) : 0;
    for (uint8_t i = 0; i < op.call().argumentCount; ++i)
        entry->parameterOffsets[i] = static_cast<uint8_t>(function->parameters[i]->offset);
    op.call().site = site;
}

} // namespace hv::vm
