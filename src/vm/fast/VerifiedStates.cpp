// GotoState('State') and GotoState('State', 'Label'), the commonest state changes, with their names read
// from the verified constants.

#include "vm/fast/VerifiedStates.h"

#include "core/Name.h"
#include "core/StateFrame.h"
#include "core/UObject.h"
#include "core/UState.h"
#include "vm/CodeGeneration.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/states/States.h"
#include "vm/system/NativeTable.h"

#include <bit>

namespace hv::verified {

using vm::codeGeneration;

namespace {

constexpr uint32_t gotoStateNumber = 113;

} // namespace

bool isGotoState(uint32_t nativeIndex, NativeFunction native) {
    if (nativeIndex != gotoStateNumber || !native)
        return false;
    for (const vm::NumberedNative& system : vm::objectNatives()) {
        if (static_cast<uint32_t>(system.number) == gotoStateNumber)
            return native == system.function;
    }
    return false;
}

namespace {

// A quiet change made again: what enterQuietly and the label lookup did when the route was made.
[[gnu::always_inline]] inline void enterAgain(StateFrame& stateFrame, const QuietRoute& route) {
    stateFrame.latentAction = 0;
    stateFrame.state = route.next;
    stateFrame.node = route.node;
    stateFrame.code = route.code;
    stateFrame.disabledProbes = 0;
    stateFrame.stateChanged = 1;
}

// gotoStateCall past its quiet route: the native and the names checked, the change made, and the route kept.
[[gnu::noinline]] void gotoStateAtLarge(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                        const ResultType& type) {
    const OperatorPayload& operands = op.fused();
    const auto state = static_cast<uint32_t>(operands.aWord);
    const auto label = static_cast<uint32_t>(operands.bWord);
    const size_t names = Name::tableSize();
    if ((operands.nativeSeen != codeGeneration.natives &&
         !nativeConfirmed(operands.nativeIndex, operands.native, op.function, operands.nativeSeen)) ||
        state >= names || label >= names) [[unlikely]] {
        frame.code = op.at;
        stepFrameChecked(frame, object, result, type);
        return;
    }
    vm::traceCall("native", object, op.function);
    vmGlobals().currentNative = op.function;
    frame.code = op.next;
    if (!object)
        return;
    // The names as the constants hold them, both inside the table.
    StateFrame* stateFrame = object->stateFrame.get();
    const UState* from = stateFrame ? stateFrame->state : nullptr;
    const Name current = from ? from->name : Name();
    const auto stateName = std::bit_cast<Name>(state);
    const auto labelName = std::bit_cast<Name>(label);
    if (stateName != current) {
        // A change that sends no event runs no script: it needs no level of its own.
        const uint64_t tables = codeGeneration.functionTables;
        const uint64_t runs = codeGeneration.foreignRuns;
        if (UState* next = gotoStateQuietly(*object, stateName, labelName)) {
            // The label's place holds while no foreign code runs, as do the native, the names and the trace
            // switch: where a statement loop runs, code, natives and names change only in foreign runs.
            const bool kept = vm::traceSwitch == 0 && codeGeneration.statementLoops > 0;
            op.route() = {object->objectClass, from, next, tables, kept ? runs : 0, stateFrame->node,
                             stateFrame->code};
            return;
        }
    }
    // The native's level and that of its own calls (the state events).
    ExpressionLevel level;
    gotoStateByScript(*object, current, stateName, labelName);
}

} // namespace

void gotoStateCall(const VerifiedOp& op, Frame& frame, UObject* object, void* result, const ResultType& type) {
    const QuietRoute& seen = op.route();
    StateFrame* stateFrame = object ? object->stateFrame.get() : nullptr;
    if (seen.runs == codeGeneration.foreignRuns && stateFrame && seen.objectClass == object->objectClass &&
        seen.from == stateFrame->state && seen.tables == codeGeneration.functionTables) [[likely]] {
        vmGlobals().currentNative = op.function;
        frame.code = op.next;
        enterAgain(*stateFrame, seen);
        return;
    }
    gotoStateAtLarge(op, frame, object, result, type);
}

} // namespace hv::verified
