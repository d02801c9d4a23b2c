// The handlers of verified expressions. Each does what the checked token handler does for code that
// passed its checks, in the same order and with the same effects on the frame and the VM record; the
// checks themselves were done once by the verifier.
// The count of expression levels (ExpressionGuard.h) is kept as the checked way keeps it: a handler begins
// with the count at the level above its own and raises it by one while it runs what may count further (a
// sub-expression through a handler, a call, a native, the checked way); what it reads inline needs none.
//
// The handlers are one unit made of the parts below, in this order, each beginning with an index of its
// sections: the compiler inlines across the families as it would in one file (the shared reads call the
// commonest handlers directly, the statement loop runs assignments, returns, steps and tests inline), so
// that splitting them costs no speed. Later parts use what earlier ones define.
//   VerifiedOpsReads.inc       the checked way, members, elements, sub-expressions, the runaway count
//   VerifiedOpsArithmetic.inc  the natives that hold, the fused natives' arithmetic and operands
//   VerifiedOpsWordTrees.inc   word trees through their flat steps; runFused
//   VerifiedOpsConditions.inc  `&&` and `||` as a conditional jump's condition, read without a dispatch
//   VerifiedOpsElements.inc    element indices read in place: operators, nested elements
//   VerifiedOpsLoops.inc       jumps, steps, int and float tests, loops of no other statement
//   VerifiedOpsChains.inc      member chains through other objects, link by link in place
//   VerifiedOpsValues.inc      handlers of variables, contexts, constants, assignments, returns, fused operators
//   VerifiedOpsSteps.inc       handlers of steps, loop statements, vectors, conversions; what other files share
//   VerifiedOpsBranches.inc    switch statements run by value, case labels, `&&` and `||`
//   VerifiedOpsStores.inc      element stores read in place
//   VerifiedOpsStatements.inc  the statement loop
//   VerifiedOpsBodyLoops.inc   loops of one statement run round by round with their loop statement
//   VerifiedOpsCalls.inc       calls, leaf bodies and runBody
//   VerifiedOpsSiteCalls.inc   calls from a site whose arguments are any expressions

#include "vm/fast/VerifiedOps.h"
#include "vm/fast/VerifiedCallArguments.h"
#include "vm/fast/VerifiedConversions.h"
#include "vm/fast/VerifiedLocals.h"
#include "vm/fast/VerifiedRotators.h"
#include "vm/fast/VerifiedWordTrees.h"

#include "core/BytecodeError.h"
#include "core/Name.h"
#include "core/StateFrame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/calls/CallGuards.h"
#include "vm/interpreter/ValueConversions.h"
#include "vm/ErrorReporting.h"
#include "vm/interpreter/ExpressionGuard.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/calls/LocalsArena.h"
#include "vm/natives/NativeWatch.h"
#include "vm/fast/PreparedCode.h"
#include "vm/states/Probes.h"
#include "vm/interpreter/RunCode.h"
#include "vm/interpreter/StorageTypes.h"
#include "vm/interpreter/Tokens.h"
#include "vm/VmGlobals.h"
#include "core/FloatMath.h"
#include "core/Vector.h"
#include "core/VectorMath.h"
#include "core/IntMath.h"
#include "vm/CodeGeneration.h"
#include "vm/system/IntFloatSteps.h"
#include "vm/system/NativeParameters.h"
#include "vm/system/NativeTable.h"

#include <array>
#include <bit>
#include <type_traits>
#include <cstring>
#include <string>
#include <utility>

#include "vm/fast/VerifiedOpsReads.inc"
#include "vm/fast/VerifiedOpsArithmetic.inc"
#include "vm/fast/VerifiedOpsWordTrees.inc"
#include "vm/fast/VerifiedOpsConditions.inc"
#include "vm/fast/VerifiedOpsElements.inc"
#include "vm/fast/VerifiedOpsLoops.inc"
#include "vm/fast/VerifiedOpsChains.inc"
#include "vm/fast/VerifiedOpsValues.inc"
#include "vm/fast/VerifiedOpsSteps.inc"
#include "vm/fast/VerifiedOpsBranches.inc"
#include "vm/fast/VerifiedOpsStores.inc"
#include "vm/fast/VerifiedOpsStatements.inc"
#include "vm/fast/VerifiedOpsBodyLoops.inc"
#include "vm/fast/VerifiedOpsCalls.inc"
#include "vm/fast/VerifiedOpsSiteCalls.inc"
