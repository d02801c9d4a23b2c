#pragma once

#include "core/Frame.h"
#include "core/NativeFunction.h"
#include "core/UStruct.h"
#include "vm/fast/CallSites.h"
#include "vm/interpreter/ResultType.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace hv {

class UClass;
class UFunction;
class UObject;
class UProperty;
class UState;
struct VerifiedOp;

// Runs the verified expression `op` on the frame; the caller has checked that `type` takes its value.
using VerifiedHandler = void (*)(const VerifiedOp& op, Frame& frame, UObject* object, void* result,
                                 const ResultType& type);

// Where a fused operator takes an operand from.
enum OperandSource : uint8_t {
    RunOperand = 0, // its handler
    LocalWord,      // a local variable of 4 bytes copied as they are
    ConstantWord,   // a 4-byte constant
    LocalIntFloat,  // a 4-byte int local converted to float
};

// The test of a conditional jump that is an int or float comparison of two operands, each a 4-byte local, a
// constant or an operator of those: everything the jump needs to run without reading its sub-expressions
// (intJumpIfNot, and the loop statements that end with it, intLoopStep).
struct IntTest {
    int32_t a = 0; // a constant (its bits), or the offset of a local in the locals block
    int32_t b = 0;
    bool aLocal = false;
    bool bLocal = false;
    bool floats = false; // a float comparison
    bool aToFloat = false; // an int local compared as a float
    bool bToFloat = false;
    uint8_t truth = 0; // the outcomes that give true, by bit: 0 a < b, 1 a == b, 2 a > b
    // An operand that is itself a fused operator of 4-byte locals and constants (`N - 1`), worked out inline:
    // its op (a: 0, b: 1); null for a local or a constant.
    const VerifiedOp* arithmetic[2] = {nullptr, nullptr};
    // The local the comparison leaves as the frame's lvalue (the last local it reads); offset -1: none.
    int32_t lvalueOffset = -1;
    UProperty* lvalueProperty = nullptr;
    // The native it leaves as the current one: its own, or that of its last operand that is an operator.
    UFunction* current = nullptr;
    // A jump whose bytes are more than its two loads hold: the comparison, and its operands where its bytes
    // are more than its own loads hold, each holding the rest in its own.
    const VerifiedOp* held[3] = {nullptr, nullptr, nullptr};
    bool extended = false; // an operand is an operator, or the jump's bytes are more than its loads hold
    bool intOperators = false; // extended only by int operators of 4-byte locals and constants
    // The comparison's operator native, as it was verified, and the native table's count when the table
    // last held it (CodeGeneration.h).
    uint32_t nativeIndex = 0;
    NativeFunction native = nullptr;
    UFunction* function = nullptr;
    mutable uint64_t nativeSeen = 0;
    // The foreign-run count (CodeGeneration.h) at which the test's natives, its operators' natives, the trace
    // switch and its bytes past the jump's loads last held (0: not yet): they hold while the count stays.
    mutable uint64_t confirmedRuns = 0;
    const uint8_t* pass = nullptr; // after the comparison: where a true test goes on
    const uint8_t* fail = nullptr; // the jump's target
    // The ops there, when those positions lie inside the code; else null.
    const VerifiedOp* passOp = nullptr;
    const VerifiedOp* failOp = nullptr;
    // The jump's verified bytes (as VerifiedOp::spanLoad and its kin), for a loop statement to compare.
    const uint8_t* load[2] = {nullptr, nullptr};
    uint64_t bytes[2] = {0, 0};
    uint64_t mask[2] = {0, 0};
    // A loop statement's step: the offset of its int local and what it adds (or subtracts): a constant, or
    // the local at stepBy (-1: none).
    int32_t stepOffset = 0;
    int32_t stepDelta = 0;
    int32_t stepBy = -1;
    bool stepSubtracts = false;
    bool floatStep = false; // a float local and a float step
    // A loop statement: the outcomes (as truth, bit 3 an unordered pair) after which it runs again at once,
    // its test leading back to itself (a loop of no other statement).
    uint8_t repeats = 0;
};

struct WordStep;

// Runs a word tree's step into `slot` and hands on to the step after it: `bases` holds the slots, the locals
// and 0 (WordStep::aAt). False where the dispatching way would do more (readOtherLeaf).
using WordStepRun = bool (*)(const WordStep& step, Frame& frame, const uintptr_t* bases, uint32_t* slot);

// One operator of a word tree (VerifiedOp::wordTree) laid out flat: its operands' kinds and where they are,
// so that the tree runs as a sequence of these, each writing its result to the slot of its own index.
struct WordStep {
    enum Kind : uint8_t {
        Slot,            // the result of an earlier step: word is its index
        Local,           // a 4-byte local: word is its offset
        Constant,        // word is its bits
        LocalIntFloat,   // an int local as float: word is its offset
        Instance,        // a 4-byte instance variable (op)
        LocalMember,     // a 4-byte member of a struct local (op): word is the member's offset in the locals
        InstanceMember,  // a 4-byte member of a struct instance variable (op)
        LocalElement,    // an element of a local array by an int local (op)
        InstanceElement, // an element of an instance array by an int local (op)
        // A byte element of such an array converted to int (`Composite[I] == 0`): the element's op.
        LocalByteElement,
        InstanceByteElement,
    };
    uint8_t operation = 0; // verified::Operation (verified::RotatorOperation in a rotator tree)
    uint8_t aKind = 0;
    uint8_t bKind = 0;
    // The operand in a struct, an object or an array that leaves the frame's lvalue as the tree ends, the
    // last leaf in order that names a variable (bit 0: a, bit 1: b); a local that does is the tree's own
    // (TreePayload::treeNamesOffset).
    uint8_t names = 0;
    int32_t aWord = 0;
    int32_t bWord = 0;
    // Where a slot, a local or a constant lies: the byte offset of the slot or of the local, or the address
    // of the constant its op keeps, from the base of its kind (no base for a constant); for a member of a
    // struct local, its offset in the locals.
    intptr_t aAt = 0;
    intptr_t bAt = 0;
    // A float remainder of an int local by a whole constant (OperatorPayload::intDivisor); 0: none.
    int32_t intDivisor = 0;
    const VerifiedOp* aOp = nullptr; // the leaf's op (a local's: for its property)
    const VerifiedOp* bOp = nullptr;
    // A word tree's step: its own code for its operator and the kinds of its operands, each step handing on
    // to the next, so that each has a jump of its own; the tree's steps end in one that only returns true.
    // Null in a rotator tree.
    WordStepRun run = nullptr;
};

// The function a virtual or global call's name ran on an object of a class in a state (a global call, or
// an object in none: null); null when the name ran none.
struct NamedLookup {
    const UClass* objectClass = nullptr;
    const UState* state = nullptr;
    UFunction* function = nullptr;
};

// A change of state by GotoState that sent no event: from `from` to `next` on an object of the class, as the
// function tables stood at `tables` (CodeGeneration.h). While the foreign-run count stays at `runs` (0: not
// since it was made), the native, the names, the trace switch and the label's code held as they did: the
// change then leaves the state code at `code` in `node`, where the label lookup left it.
struct QuietRoute {
    const UClass* objectClass = nullptr;
    const UState* from = nullptr;
    UState* next = nullptr;
    uint64_t tables = 0;
    uint64_t runs = 0;
    UStruct* node = nullptr;
    const uint8_t* code = nullptr;
};

// The payload of an op: what only some kinds of op hold (VerifiedOp::payload).
enum class OpPayload : uint8_t {
    None,
    Member,    // an instance or default variable (MemberPayload)
    Call,      // a final, virtual or global call (CallPayload)
    Operator,  // a native, fused or not, a step, a conversion or a converted assignment (OperatorPayload)
    Tree,      // a fused operator that is a word or rotator tree (TreePayload)
    Test,      // a conditional jump on an int test, or a loop statement (TestPayload)
    GotoState, // GotoState (StatePayload)
    Jump,      // a jump or a conditional jump that tests no int (JumpPayload)
    Element,   // an element of an array (ElementPayload)
    Context,   // a context (ContextPayload)
    AssignedCall, // an assignment of a call's value to a local (AssignedCallPayload)
    Switch,    // a switch run by the value of its labels (SwitchPayload)
    AndOr,     // `&&` or `||` whose operands are comparisons read in place (AndOrPayload)
    Store,     // an assignment to an element stored in place (StorePayload)
};

// Those whose payload begins with an operator's operands (VerifiedOp::fused).
constexpr bool holdsOperands(OpPayload kind) {
    return kind == OpPayload::Operator || kind == OpPayload::Tree || kind == OpPayload::Test ||
           kind == OpPayload::GotoState || kind == OpPayload::AndOr;
}

// What a native (an operator, a step, a vector, string or rotator native, GotoState, or one that runs as it
// is), a conversion or a converted assignment reads besides its sub-expressions.
struct OperatorPayload {
    uint8_t operation = 0; // the arithmetic of a fused operator native; a conversion's LocalConversion
    // Operands of a fused operator that are 32-bit locals or constants, read without a call
    // (VerifiedOp::wordOperands).
    uint8_t aSource = 0; // OperandSource
    uint8_t bSource = 0;
    // A fused vector native that changes its first operand in place: whether that operand's token names a
    // variable, and whether the variable it names as verified (lvalueProperty) holds a vector.
    bool aNamesVariable = false;
    bool lvalueHolds = false;
    // A step of a variable that a word tree reads in place (verified::placedStep): the variable's kind
    // (WordStep::Kind), and the conversion of its operand between int and float that it reads through
    // (LocalConversion; 0: none).
    uint8_t placedKind = 0;
    uint8_t stepConversion = 0;
    // Each operand's local offset or constant bits (GotoState: its names), and the local the operator leaves
    // as the frame's lvalue (its last local operand; offset -1: none).
    int32_t aWord = 0;
    int32_t bWord = 0;
    int32_t lvalueOffset = -1;
    UProperty* lvalueProperty = nullptr;
    // A float remainder of an int local by a whole constant of at most 2^24, not 0: that constant as an
    // int, taken on ints while the local is as small (0: none). A conversion to int of such a remainder:
    // the same constant, the int remainder its value.
    int32_t intDivisor = 0;
    // A fused operator with an operand of no fixed end: after the end-of-parameters token it ends with.
    const uint8_t* looseEnd = nullptr;
    // A native, fused or not: its number and code as verified (its function is VerifiedOp::function), and the
    // native table's count when the table last held them (CodeGeneration.h).
    uint32_t nativeIndex = 0;
    NativeFunction native = nullptr;
    mutable uint64_t nativeSeen = 0;
    // A native call of a system operator that only computes its value from its operands (`A / B`, `-X`,
    // `Sqrt(D)`): no foreign run (CodeGeneration.h), as its operands and warnings count their own.
    bool quiet = false;
};

// A fused operator, step or conversion with nothing more.
struct FusedPayload {
    OperatorPayload operands;
};

// A jump, a conditional jump or a loop statement: where it leads (null: the code ends), and the op there (null
// outside the code); a loop statement's is its test.
struct JumpPayload {
    const uint8_t* target = nullptr;
    const VerifiedOp* targetOp = nullptr;
};

// An element of an array: the bytes of one element.
struct ElementPayload {
    int64_t extent = 0;
};

// A context: its own comparison reaches over its member's, so that the member runs without comparing its own.
// A context whose object is reached through members of other objects (`P.Target` of `P.Target.Weapon.Ammo`)
// keeps the chain: its contexts from the innermost, each one's member an object variable of the holder, the
// innermost one's object a local, an instance variable or an element by an int local (layOutChain). The
// chain then runs in place, without a level or a dispatch per link.
struct ContextPayload {
    static constexpr uint8_t maxLinks = 6;
    bool memberCovered = false;
    uint8_t linkCount = 0;
    const VerifiedOp* links[maxLinks] = {};
    // The foreign run count at which every link and the member were last found as verified while a statement
    // loop ran (0: not yet).
    mutable uint64_t linksSeen = 0;
};

// An assignment to a local whose value is a final, virtual or global call whose token and function (or name)
// lie in the assignment's own comparison: the call, run without a dispatch.
struct AssignedCallPayload {
    const VerifiedOp* call = nullptr;
};

// An instance or default variable: the class that laid it out, the bytes of all the property's elements, and
// what memberBlock last found.
struct MemberPayload {
    const UClass* owner = nullptr;
    int64_t extent = 0;
    // The class of the object last found to hold it (the owner or one that extends it).
    mutable const UClass* holderClass = nullptr;
    // The holder whose property block last held it as verified while a statement loop ran, and the foreign
    // run count then.
    mutable const UObject* blockHolder = nullptr;
    mutable uint64_t blockSeen = 0;
    // The class of the last holder memberBlock checked while a statement loop ran, and the foreign run count
    // then; other holders of that class need only their block checked.
    mutable const UClass* blockClass = nullptr;
    mutable uint64_t classSeen = 0;
};

// A final, virtual or global call.
struct CallPayload {
    // Its leading arguments that passed with a fixed end (or that are calls, whose end the call checks as
    // it goes: argumentEnd) and a value their parameters take, each after the one before, run without a
    // dispatch of their own; and the end of its parameters when every parameter has such an argument and the
    // end-of-parameters token follows them.
    const VerifiedOp* firstArgument = nullptr;
    uint8_t argumentCount = 0;
    const uint8_t* argumentsEnd = nullptr;
    // The call's own span reaches past the end of its parameters: comparing it compares every argument.
    bool argumentsCovered = false;
    // With such an end: the room for the leaf bodies it runs (CallSites.h), kept by the form, and the same
    // once it ran one (null before, so that other calls pass it at once).
    CallSite* siteRoom = nullptr;
    mutable CallSite* site = nullptr;
    // A virtual or global call: other functions of the same signature its name ran (those of subclasses
    // and states), the latest in place of the oldest.
    mutable UFunction* otherFunctions[4] = {};
    mutable uint8_t otherCount = 0;
    // And the functions its name ran on objects of the last classes and states it met, the latest in place
    // of the oldest, kept while no function table has changed since (CodeGeneration.h).
    mutable NamedLookup lookups[4] = {};
    mutable uint8_t lookupNext = 0;
    mutable uint64_t lookupTables = 0;
};

// A conditional jump on an int comparison, or a loop statement (which may lead to one: intJumpIfNot,
// intLoopStep): a loop statement's step keeps its operands.
struct TestPayload {
    OperatorPayload operands;
    JumpPayload jump;
    IntTest test;
    // A loop statement: the jumps it counts after its step, 2 for a jump back to the test, 1 for a test
    // right after the step (`do ... until`).
    uint8_t loopJumps = 0;
    // A body's first statement whose both ends are returns (a guard clause): the foreign run count when it
    // and both returns were last found as verified while a statement loop ran; 0 for never.
    mutable uint64_t headSeen = 0;
};

// A word tree (VerifiedOp::wordTree), or a rotator tree: a fused rotator operator whose operands are leaves of
// that kind (rotator and float variables, elements, members, constants) or such rotator operators keeps its
// tree the same way, each step's result a rotator (a fused rotator operator holds this payload only then).
struct TreePayload {
    OperatorPayload operands;
    // Its operators, flat, in the order their results are needed (the last is the tree's own), and the native
    // its last operator in the dispatching way's order enters; the native table's count when every
    // operator's native last held (CodeGeneration.h).
    const WordStep* wordSteps = nullptr;
    uint8_t wordStepCount = 0;
    UFunction* wordLastNative = nullptr;
    mutable uint64_t wordNativesSeen = 0;
    // The local the tree names as the frame's lvalue as it ends, where that is the last leaf in order that
    // names a variable (offset -1: none).
    int32_t treeNamesOffset = -1;
    UProperty* treeNamesProperty = nullptr;
};

// GotoState: the names of its state and label as its operands (aWord, bWord), and the last change it made
// quietly, made again at once while no foreign code ran since and the object's class, its state and the
// function tables are those it met (verified::gotoStateCall).
struct StatePayload {
    OperatorPayload operands;
    mutable QuietRoute route;
};

// A case label of a switch run by value: the value the checked way compares (the label's constant in eight
// zeroed bytes), where the statements after the label begin, and the label's bytes (its token, its link and
// its constant) as verified.
struct SwitchCase {
    uint64_t value = 0;
    const uint8_t* target = nullptr;
    const uint8_t* at = nullptr;
    uint8_t size = 0;
    uint8_t bytes[8] = {};
    // The op at the target, a statement (null past the code).
    const VerifiedOp* targetOp = nullptr;
};

// A switch on a value of at most eight bytes whose labels are all constants: its labels in the order of their
// chain, the default one (the explicit one, or the one the compiler puts last) after them, so that the value
// picks its label without a label's constant being run or compared byte by byte (verified::switchByValue).
struct SwitchPayload {
    const SwitchCase* cases = nullptr;
    uint16_t caseCount = 0; // the labels with a value; the default one follows them
    // The highest name table index a label names, plus one (0: none).
    uint32_t nameLimit = 0;
    // The foreign run count at which every label's bytes were last found as verified while a statement loop
    // ran (0: not yet).
    mutable uint64_t labelsSeen = 0;
};

// A leaf of a comparison read in place (ConditionTest): a constant, a 4-byte local (as it is, or an int one as a
// float), an int operator of locals and constants, or a 4-byte element (or a byte one converted to int) of a
// local or instance array by an int local or such an operator.
struct ConditionLeaf {
    enum Kind : uint8_t { Constant, Local, LocalIntFloat, Operator, LocalElement, InstanceElement };
    uint8_t kind = Constant;
    // An operator's arithmetic, or an element's index's (verified::Operation; 0: an index that is a local), and
    // where its operands come from (OperandSource).
    uint8_t operation = 0;
    uint8_t xSource = 0;
    uint8_t ySource = 0;
    // A constant's bits, a local's offset, or an element's index local's offset.
    int32_t word = 0;
    // An operator's operands: each a local's offset or a constant's bits.
    int32_t x = 0;
    int32_t y = 0;
    // The local a local or an operator leaves as the frame's lvalue (-1: none); an element names itself.
    int32_t names = -1;
    UProperty* namesProperty = nullptr;
    // An element: its array (its offset in the locals or the holder's block, its count as verified, the bytes of
    // one element) and, for an instance array, the variable's op (memberBlock).
    int32_t count = 0;
    int64_t arrayOffset = 0;
    int64_t extent = 0;
    UProperty* array = nullptr;
    const VerifiedOp* arrayOp = nullptr;
    bool byteElement = false; // a byte element converted to int
};

// An int or float comparison of two such leaves, an operand of `&&` or `||`, read without its handlers: the
// outcomes that give true (IntTest::truth), the leaf that names the frame's lvalue last (-1: none), the native
// it leaves as the current one, and where its bytes end.
struct ConditionTest {
    ConditionLeaf leaves[2];
    uint8_t truth = 0;
    bool floats = false;
    int8_t namer = -1;
    UFunction* current = nullptr;
    const uint8_t* next = nullptr;
};

// The operands of `&&` or `||` that are such comparisons (fast[i]), and the ops whose natives they enter (the
// comparisons and their operators). Their natives, bytes, layouts and arrays were last found as verified at the
// foreign run count `confirmedRuns` while a statement loop ran (0: not yet).
struct AndOrTests {
    static constexpr uint8_t maxNatives = 6;
    ConditionTest tests[2];
    bool fast[2] = {false, false};
    const VerifiedOp* natives[maxNatives] = {};
    uint8_t nativeCount = 0;
    mutable uint64_t confirmedRuns = 0;
    // Where the left operand ends (the skip follows) and where the right one does (the end of the parameters).
    const uint8_t* aEnd = nullptr;
    const uint8_t* bEnd = nullptr;
};

// `&&` or `||` whose operands (one or both) are comparisons read in place: its native's operands, and those
// comparisons, kept in the code's own table (VerifiedCode::andOrTests).
struct AndOrPayload {
    OperatorPayload operands;
    const AndOrTests* tests = nullptr;
};

// An assignment to an element of a local or instance array by an int local or an int operator of locals and
// constants (the target leaf) of a constant, a local or such an element of the element's size, 4 bytes or a
// byte (the value leaf): both read in place, the value stored, what the checked way names and enters left as
// it leaves them: the value's variable named last where it names one (else the target), the last operator
// entered the current native (null: none).
struct ElementStore {
    ConditionLeaf target;
    ConditionLeaf value;
    uint8_t size = 4;
    const VerifiedOp* natives[2] = {};
    uint8_t nativeCount = 0;
    UFunction* current = nullptr;
    const uint8_t* next = nullptr;
};

struct StorePayload {
    const ElementStore* store = nullptr;
};

// One expression of a function's code that passed verification: its operands resolved (properties to
// offsets, functions and natives to pointers, jump targets to positions) and its checks done once, so that
// running it reads nothing from the code and looks nothing up. Each handler sets the frame's position
// itself and leaves it where the checked interpreter would.
// A head that every kind reads (its handler, its place in the code, its sub-expressions, a variable's place,
// a constant, the function it calls, the bytes it compares, the statement loop's notes), and a payload that
// only some kinds hold, tagged by `payload` (OpPayload): read through the accessor of its kind, which the
// test build checks, and made through the matching `hold...`.
struct VerifiedOp {
    VerifiedHandler run = nullptr; // null: the expression at this offset runs the checked way
    uint8_t token = 0;
    const uint8_t* at = nullptr;     // the token
    const uint8_t* args = nullptr;   // after the token and its fixed operands
    const uint8_t* next = nullptr;   // after the whole expression when that is fixed; else null
    ResultType valueType = ResultType::any(); // what it writes to its result
    // It writes no value of its own: the checked way does not check the result's type for it.
    bool writesNothing = false;
    // The levels its expression nests with the sub-expressions its handlers run without a dispatch (itself 1).
    uint8_t levels = 1;
    uint64_t layoutCount = 0; // the layouts it was verified against
    // Sub-expressions: the verified one when there is one, else run the checked way at its position
    // against storage of its type.
    const VerifiedOp* a = nullptr;
    const VerifiedOp* b = nullptr;
    const uint8_t* aAt = nullptr;
    const uint8_t* bAt = nullptr;
    ResultType aType = ResultType::any();
    ResultType bType = ResultType::any();
    UProperty* property = nullptr; // variables; the return value of a return
    int64_t offset = 0;
    uint8_t copySize = 0; // plain values copied byte by byte; 0 copies through the property
    // A constant, or the converted value of a conversion of one (copySize bytes).
    alignas(8) uint8_t constant[12] = {};
    UFunction* function = nullptr; // a call's or a native's
    // A fused operator both of whose operands are 32-bit locals or constants, read without a call
    // (OperatorPayload::aSource).
    bool wordOperands = false;
    // Every operand down to the leaves is such a word, a 4-byte instance variable, a 4-byte element of a
    // local or instance array by a 4-byte local, a 4-byte member of a struct local or instance variable, or
    // a fused operator of the same kind: the whole tree is read without a dispatch or a level of its own
    // (evalWordTree; its steps in TreePayload). A step of an int or float local by an instance variable or an
    // element of that kind: its operand is read as such a leaf.
    bool wordTree = false;
    // The fixed operand bytes after the token (0, 1, 2 or 4 of them, little-endian).
    uint32_t operand = 0;
    // Sub-expressions the handler runs itself, without a dispatch that would compare theirs.
    const VerifiedOp* direct[2] = {nullptr, nullptr};
    // The bytes the op reads without a dispatch (its token, its fixed operands and those of its direct
    // sub-expressions), the first 16 of them kept as verified (keepSpan): compared before the op runs, so
    // that code changed in place runs the checked way. Longer spans compare their direct sub-expressions
    // as well.
    // They are read in two 8-byte loads inside the code (spanLoad), of which spanMask keeps the span's
    // bytes; code shorter than 8 bytes keeps spanWords of the span instead, with no loads.
    const uint8_t* spanLoad[2] = {nullptr, nullptr};
    uint64_t span[2] = {0, 0};
    uint64_t spanMask[2] = {0, 0};
    uint8_t spanSize = 0;
    bool longSpan = false;
    // A long span of at most 32 bytes whose direct sub-expressions compare only bytes inside it: its bytes
    // past the first 16 in two more loads (keepTail), in place of the sub-expressions' comparisons.
    const uint8_t* tailLoad[2] = {nullptr, nullptr};
    uint64_t tail[2] = {0, 0};
    uint64_t tailMask[2] = {0, 0};
    // The end of the bytes the op's own loads compare when they are all it compares; else null.
    const uint8_t* comparedEnd = nullptr;
    // A statement: the foreign run count (CodeGeneration.h) when its bytes, and an int test's natives and the
    // trace switch, were last found as verified; 0 for never.
    mutable uint64_t statementSeen = 0;
    // And how the statement loop runs it once so found (its handler, or a straighter form of it).
    mutable uint8_t statementKind = 0;
    // A sub-expression: the foreign run count when its bytes and layouts were last found as verified while a
    // statement loop ran; 0 for never (evalChild).
    mutable uint64_t childSeen = 0;
    // A statement: where its bytes end, and the op there (null past the code), so that the statement loop
    // goes on from a statement that ended there without looking the op up.
    const uint8_t* statementEnd = nullptr;
    const VerifiedOp* endOp = nullptr;

    OpPayload payload = OpPayload::None;

    bool holds(OpPayload kind) const { return payload == kind; }
    const MemberPayload& member() const { return checked(OpPayload::Member).member_; }
    MemberPayload& member() { return checked(OpPayload::Member).member_; }
    const CallPayload& call() const { return checked(OpPayload::Call).call_; }
    CallPayload& call() { return checked(OpPayload::Call).call_; }
    const IntTest& test() const { return checked(OpPayload::Test).test_.test; }
    IntTest& test() { return checked(OpPayload::Test).test_.test; }
    uint8_t loopJumps() const { return checked(OpPayload::Test).test_.loopJumps; }
    uint64_t& headSeen() const { return checked(OpPayload::Test).test_.headSeen; }
    const TreePayload& tree() const { return checked(OpPayload::Tree).tree_; }
    TreePayload& tree() { return checked(OpPayload::Tree).tree_; }
    QuietRoute& route() const { return checked(OpPayload::GotoState).state_.route; }
    const ElementPayload& element() const { return checked(OpPayload::Element).element_; }
    const ContextPayload& context() const { return checked(OpPayload::Context).context_; }
    // Jumps, conditional jumps (those on an int test among them) and loop statements lead elsewhere.
    bool leads() const { return payload == OpPayload::Jump || payload == OpPayload::Test; }
    const JumpPayload& jump() const {
        assert(leads());
        return payload == OpPayload::Test ? payload_.test_.jump : payload_.jump_;
    }
    JumpPayload& jump() {
        assert(leads());
        return payload == OpPayload::Test ? payload_.test_.jump : payload_.jump_;
    }
    // An assignment's call run without a dispatch; null for any other op.
    const VerifiedOp* assignedCall() const {
        return payload == OpPayload::AssignedCall ? payload_.assigned_.call : nullptr;
    }
    const SwitchPayload& switchLabels() const { return checked(OpPayload::Switch).switch_; }
    const AndOrPayload& andOr() const { return checked(OpPayload::AndOr).andOr_; }
    const StorePayload& store() const { return checked(OpPayload::Store).store_; }
    // The operands of an op whose payload begins with them (holdsOperands): read through the sequence every
    // such payload begins with.
    const OperatorPayload& fused() const {
        assert(holdsOperands(payload));
        return payload_.fused_.operands;
    }
    OperatorPayload& fused();

    // Makes the op one of that kind: its payload as new unless it held that kind already.
    MemberPayload& holdMember() { return hold(OpPayload::Member).member_; }
    CallPayload& holdCall() { return hold(OpPayload::Call).call_; }
    TestPayload& holdTest() { return hold(OpPayload::Test).test_; }
    TreePayload& holdTree() { return hold(OpPayload::Tree).tree_; }
    QuietRoute& holdRoute() { return hold(OpPayload::GotoState).state_.route; }
    JumpPayload& holdJump() { return hold(OpPayload::Jump).jump_; }
    ElementPayload& holdElement() { return hold(OpPayload::Element).element_; }
    ContextPayload& holdContext() { return hold(OpPayload::Context).context_; }
    AssignedCallPayload& holdAssignedCall() { return hold(OpPayload::AssignedCall).assigned_; }
    SwitchPayload& holdSwitch() { return hold(OpPayload::Switch).switch_; }
    AndOrPayload& holdAndOr() { return hold(OpPayload::AndOr).andOr_; }
    StorePayload& holdStore() { return hold(OpPayload::Store).store_; }
    // The operands of an op that holds them already, else as new of a plain fused op.
    OperatorPayload& holdFused() {
        return holdsOperands(payload) ? fused() : hold(OpPayload::Operator).fused_.operands;
    }

private:
    union Payload {
        Payload() : none() {}
        char none;
        MemberPayload member_;
        CallPayload call_;
        FusedPayload fused_;
        TreePayload tree_;
        TestPayload test_;
        StatePayload state_;
        JumpPayload jump_;
        ElementPayload element_;
        ContextPayload context_;
        AssignedCallPayload assigned_;
        SwitchPayload switch_;
        AndOrPayload andOr_;
        StorePayload store_;
    } payload_;

    const Payload& checked([[maybe_unused]] OpPayload kind) const {
        assert(payload == kind);
        return payload_;
    }
    Payload& checked([[maybe_unused]] OpPayload kind) {
        assert(payload == kind);
        return payload_;
    }
    Payload& hold(OpPayload kind);
};

// Where a call expects the argument to end: its fixed end, or for a call as the argument, after the end of
// its parameters, which it reaches while the function it runs has the signature it was verified with: the
// call checks the position it reached before it runs the next argument.
inline const uint8_t* argumentEnd(const VerifiedOp& argument) {
    if (argument.next || !argument.holds(OpPayload::Call) || !argument.call().argumentsEnd)
        return argument.next;
    return argument.call().argumentsEnd + 1;
}

// The op of the argument after `argument`: the verified ops lie by code offset.
inline const VerifiedOp* nextArgument(const VerifiedOp* argument) {
    return argument + (argumentEnd(*argument) - argument->at);
}

inline OperatorPayload& VerifiedOp::fused() {
    switch (payload) {
    case OpPayload::Tree:
        return payload_.tree_.operands;
    case OpPayload::Test:
        return payload_.test_.operands;
    case OpPayload::GotoState:
        return payload_.state_.operands;
    case OpPayload::AndOr:
        return payload_.andOr_.operands;
    default:
        assert(payload == OpPayload::Operator);
        return payload_.fused_.operands;
    }
}

// A fused op that becomes a tree, a loop statement or GotoState keeps its operands; a conditional jump that
// becomes an int test keeps where it leads.
inline VerifiedOp::Payload& VerifiedOp::hold(OpPayload kind) {
    if (payload == kind)
        return payload_;
    const OperatorPayload operands = holdsOperands(payload) ? fused() : OperatorPayload{};
    const JumpPayload leadsTo = leads() ? jump() : JumpPayload{};
    switch (kind) {
    case OpPayload::None:
        break;
    case OpPayload::Member:
        std::construct_at(&payload_.member_);
        break;
    case OpPayload::Call:
        std::construct_at(&payload_.call_);
        break;
    case OpPayload::Operator:
        std::construct_at(&payload_.fused_, operands);
        break;
    case OpPayload::Tree:
        std::construct_at(&payload_.tree_);
        payload_.tree_.operands = operands;
        break;
    case OpPayload::Test:
        std::construct_at(&payload_.test_);
        payload_.test_.operands = operands;
        payload_.test_.jump = leadsTo;
        break;
    case OpPayload::GotoState:
        std::construct_at(&payload_.state_);
        payload_.state_.operands = operands;
        break;
    case OpPayload::Jump:
        std::construct_at(&payload_.jump_, leadsTo);
        break;
    case OpPayload::Element:
        std::construct_at(&payload_.element_);
        break;
    case OpPayload::Context:
        std::construct_at(&payload_.context_);
        break;
    case OpPayload::AssignedCall:
        std::construct_at(&payload_.assigned_);
        break;
    case OpPayload::Switch:
        std::construct_at(&payload_.switch_);
        break;
    case OpPayload::AndOr:
        std::construct_at(&payload_.andOr_);
        payload_.andOr_.operands = operands;
        break;
    case OpPayload::Store:
        std::construct_at(&payload_.store_);
        break;
    }
    payload = kind;
    return payload_;
}

// The verified form of one function's code, by code offset. Built once per layout of the function; a
// layout elsewhere makes every frame fall back to the checked way until the form is built again.
struct VerifiedCode {
    VerifiedCode() = default;
    // Hands the op table back for the next form (VerifiedOpTables.h).
    ~VerifiedCode();
    VerifiedCode(VerifiedCode&&) = default;
    VerifiedCode& operator=(VerifiedCode&&) = default;

    uintptr_t start = 0;
    size_t size = 0;
    uint64_t layoutCount = 0;
    std::vector<VerifiedOp> ops;
    // The storage type of each parameter, in declaration order.
    std::vector<ResultType> parameterTypes;
    // False when the code did not pass: every frame of the function runs it the checked way.
    bool usable = false;
    // The most levels a verified statement nests.
    uint8_t levels = 0;
    // The bytes of a plain return value, copied byte by byte; 0 copies through the property.
    uint8_t returnCopySize = 0;
    // No parameter is an out parameter and no local owns memory: a verified call whose arguments all run
    // verified writes them straight into a zeroed locals block and copies nothing back.
    bool plainLocals = false;
    // The operator of a body that is one return of a word tree (`return A + B;`, `return S + Size * 3;`),
    // which a verified call runs without a frame of its own (verified::runLeafBody); null for any other body.
    const VerifiedOp* leafOperator = nullptr;
    // The call sites of the ops that have one.
    std::vector<CallSite> sites;
    // The flat steps of every word tree of the code (TreePayload::wordSteps).
    std::vector<WordStep> wordSteps;
    // The labels of each switch run by value (SwitchPayload::cases).
    std::vector<std::unique_ptr<SwitchCase[]>> switchCases;
    // The comparisons of each `&&` and `||` read in place (AndOrPayload::tests).
    std::vector<AndOrTests> andOrTests;
    // The element assignments stored in place (StorePayload::store).
    std::vector<ElementStore> elementStores;
    // Function bodies running on this form; a form renewed while some run is kept until they end.
    mutable int users = 0;
};

// Counts a body as running on the verified form for the holder's lifetime.
class VerifiedUse {
public:
    explicit VerifiedUse(const VerifiedCode* verified) : verified_(verified) {
        if (verified_)
            ++verified_->users;
    }
    ~VerifiedUse() {
        if (verified_)
            --verified_->users;
    }
    VerifiedUse(const VerifiedUse&) = delete;
    VerifiedUse& operator=(const VerifiedUse&) = delete;

private:
    const VerifiedCode* verified_;
};

// Keeps the first `size` (1 to 16) bytes at the op's token, in code of `codeSize` bytes from `codeStart`,
// as verified.
void keepSpan(VerifiedOp& op, uint8_t size, const uint8_t* codeStart, size_t codeSize);

// Keeps the op's bytes from `from` to `end` (1 to 16 of them, past its first 16) as its tail, when its
// direct sub-expressions compare no byte past `end`; the op then compares them all itself.
void keepTail(VerifiedOp& op, const uint8_t* from, const uint8_t* end, const uint8_t* codeStart,
              size_t codeSize);

// intact for the ops of code shorter than 8 bytes and those with a long span.
bool intactOtherwise(const VerifiedOp& op);

// True while the bytes two 8-byte loads inside the code read keep, under their masks, the values kept.
inline bool loadsHold(const uint8_t* const load[2], const uint64_t bytes[2], const uint64_t mask[2]) {
    uint64_t first, last;
    std::memcpy(&first, load[0], sizeof first);
    std::memcpy(&last, load[1], sizeof last);
    return !(((first ^ bytes[0]) & mask[0]) | ((last ^ bytes[1]) & mask[1]));
}

// True while the code under the op is as it was verified.
inline bool intact(const VerifiedOp& op) {
    if (op.spanLoad[0]) [[likely]] {
        if (!loadsHold(op.spanLoad, op.span, op.spanMask))
            return false;
        if (!op.longSpan)
            return true;
        if (op.tailLoad[0])
            return loadsHold(op.tailLoad, op.tail, op.tailMask);
    }
    return intactOtherwise(op);
}

namespace vm {

// Verifies the function's code with the interpreter's rules and builds its verified form.
VerifiedCode verifyCode(UFunction* function);

// The verified expression at the frame's position, or null when it runs the checked way.
inline const VerifiedOp* verifiedOp(const Frame& frame) {
    const auto* verified = static_cast<const VerifiedCode*>(frame.verified);
    if (!verified)
        return nullptr;
    const size_t offset = reinterpret_cast<uintptr_t>(frame.code) - verified->start;
    if (offset >= verified->size || verified->layoutCount != structLayoutCount)
        return nullptr;
    const VerifiedOp& op = verified->ops[offset];
    return op.run && intact(op) ? &op : nullptr;
}

// True when storage of `storage` takes a value of `value`, with the common cases decided inline.
inline bool takes(const ResultType& storage, const ResultType& value) {
    if (storage.form() == ResultType::Form::Any)
        return true;
    if (storage.form() == ResultType::Form::Bytes && value.form() == ResultType::Form::Bytes)
        return value.size() <= storage.size();
    return storage.accepts(value);
}

} // namespace vm

} // namespace hv
