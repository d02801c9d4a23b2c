// The verifier: walks a function's code once with the checks the interpreter makes as it runs, and keeps
// what passes as verified expressions (verifyCode, VerifiedCode.h, runs it).

#pragma once

#include "vm/fast/VerifiedCode.h"
#include "vm/interpreter/ResultType.h"
#include "vm/interpreter/ValueConversions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace hv::vm {

// The bytes of the property's value when a byte copy copies it as UProperty::copyValue does; 0 otherwise.
uint8_t plainCopySize(const UProperty* property);

class Verifier {
public:
    explicit Verifier(UFunction* function, VerifiedCode& verified);

    // Verifies every statement; false when the code may run an expression again from inside itself.
    bool run();

private:
    UFunction* function_;
    const std::vector<uint8_t>& code_;
    std::vector<VerifiedOp>& ops_;
    std::vector<std::unique_ptr<SwitchCase[]>>& switchCases_;
    // Per offset: whether its expression is verified (0 not seen, 1 being verified, 2 done), and the end
    // its verifying walk found at the depth it was verified at, so that the walks of the expressions
    // around it need not walk it again: each expression is walked once, not once per enclosing level.
    struct Seen {
        uint8_t state = 0;
        int8_t walkedDepth = -1;
        bool ended = false;
        uint32_t end = 0;
    };
    std::vector<Seen> seen_;
    std::vector<size_t> targets_; // where jumps, case links and foreach loops lead
    // The class of the object a context's member runs against, for the member's build.
    const UClass* contextClass_ = nullptr;
    bool jumpInsideExpression_ = false;
    bool tooDeep_ = false;
    const uint8_t* at(size_t offset) const { return code_.data() + offset; }
    bool has(size_t offset, size_t count) const { return offset <= code_.size() && count <= code_.size() - offset; }
    uint16_t u16(size_t offset) const { return static_cast<uint16_t>(code_[offset] | (code_[offset + 1] << 8)); }
    uint32_t u32(size_t offset) const;
    size_t offsetOf(const uint8_t* position) const { return static_cast<size_t>(position - code_.data()); }

    // The object of an operand when it is there and loaded: verifying loads nothing, so that objects
    // are loaded when the code first reaches them, as on the checked way.
    static UObject* loadedObject(uint32_t index);

    // The end of the expression at `offset`, by the operand layout of each token; none when it runs
    // past the code or nests deeper than the walk follows.
    std::optional<size_t> expressionEnd(size_t offset, int depth);

    // Walks the expression at `offset` by the operand layout of its token to its end; with `verify`,
    // verifies each sub-expression on the way, so that those of a checked expression run verified.
    std::optional<size_t> walk(size_t offset, int depth, bool verify);
    void noteTarget(uint8_t t, uint16_t target);
    std::optional<size_t> subExpression(size_t position, int depth, bool verify);
    std::optional<size_t> paramsEnd(size_t position, int depth, bool verify);
    const VerifiedOp* compile(size_t offset, int depth);

    // Where the comparison of a call's bytes ends: past its arguments when it covers them, else at them.
    size_t callCheckedEnd(const VerifiedOp& call) const;

    // Keeps the fixed operand bytes the op was verified with.
    bool keepOperand(VerifiedOp& op, size_t offset) const;
    void keepSpanTo(VerifiedOp& op, size_t offset, size_t end) const;

    // A verified sub-expression whose value storage of `type` takes, or null.
    const VerifiedOp* child(size_t offset, const ResultType& type, int depth);

    // A sub-expression with a fixed end that writes a 32-bit value for sure, or null.
    const VerifiedOp* fixedOperand(size_t offset, int depth);
    void setChild(VerifiedOp& op, bool first, size_t offset, const ResultType& type, int depth);
    static void setConstant(VerifiedOp& op, const void* value, uint8_t size, const ResultType& type);
    bool build(VerifiedOp& op, size_t offset, int depth);

    // A local variable or native parameter: a property of this function under its own name, inside the
    // locals block.
    bool buildLocal(VerifiedOp& op, size_t offset);

    // An instance or default variable: a property a class laid out under its own name, read from the block
    // of whichever object holds it when it runs.
    bool buildMember(VerifiedOp& op, size_t offset);
    static bool namesVariable(const VerifiedOp& op);

    // A member of a plain struct that laid it out, of a variable that holds that struct.
    bool buildStructMember(VerifiedOp& op, size_t offset, int depth);

    // An element of a fixed array variable by an index with a fixed end.
    bool buildArrayElement(VerifiedOp& op, size_t offset, int depth);

    // An object context: an object expression with a fixed end, then its member, which runs against the
    // object through the dispatch.
    bool buildContext(VerifiedOp& op, size_t offset, int depth);
    bool buildAssignment(VerifiedOp& op, size_t offset, int depth);

    // An assignment to storage that the target finds when it runs (a member of an object, an element).
    bool buildStorageAssignment(VerifiedOp& op, const VerifiedOp& target, int depth);
    bool buildJump(VerifiedOp& op, size_t offset, int depth);
    bool buildReturn(VerifiedOp& op, size_t offset, int depth);

    // A switch statement on a value of at most eight bytes with a fixed end whose labels are all constants,
    // run by the value (verified::switchByValue; VerifierBranches.cpp).
    bool buildSwitch(VerifiedOp& op, size_t offset, int depth);
    // A case label reached from the statements before it: passed over, its constant run as the checked way
    // runs it (verified::caseLabel).
    bool buildCase(VerifiedOp& op, size_t offset, int depth);
    // The constant of a case label at `offset`, verified, with a fixed end; else null.
    const VerifiedOp* caseConstant(size_t offset, int depth);

    // A first sub-expression with a fixed end that writes a value is compared with the op and run without
    // a dispatch.
    static void directValue(VerifiedOp& op);

    // A final call of a loaded function whose layout has run.
    bool buildCall(VerifiedOp& op, size_t offset, int depth);

    // A virtual or global call, verified as the final call of the function its name runs on an object of
    // the class that holds the code (in a context: of the class its object variable holds), in no state.
    // An object whose class or state runs another function of the same signature calls that one verified,
    // one of another signature as the call token does (verified::namedCall).
    bool buildNamedCall(VerifiedOp& op, size_t offset, int depth, const UClass* contextClass);
    bool finishCall(VerifiedOp& op, UFunction* function, size_t offset, int depth, VerifiedHandler run);

    // The leading arguments of a call that run without a dispatch, from the first at `position`.
    void keepArguments(VerifiedOp& op, size_t position, int depth);
    bool buildNative(VerifiedOp& op, uint32_t index, size_t args, int depth);

    // GotoState with a name constant for the state and maybe one for the label, all within the op's own
    // comparison (verified::gotoStateCall).
    void fuseGotoState(VerifiedOp& op, size_t args, int depth);

    // `&&` or `||` (a ShortCircuit) on operands with a fixed end (verified::shortCircuit).
    void fuseShortCircuit(VerifiedOp& op, size_t args, int depth, uint8_t operation);

    // A vector native whose arithmetic the handlers know, on operands with a fixed end.
    void fuseVector(VerifiedOp& op, size_t args, int depth, uint8_t operation);

    // An operator native whose arithmetic the handlers know, on operands with a fixed end.
    void fuse(VerifiedOp& op, size_t args, int depth);

    // An operand of a fused operator that a word tree reads in place (VerifiedOp::wordTree).
    static bool wordLeaf(const VerifiedOp& operand, uint8_t source);

    // A step of an int local (`++`, `--`), or of an int or float local by a local or a constant (`+=`, `-=`);
    // of any other operand with a fixed end, and `*=` and `/=` on any, in place as the native steps it
    // (verified::variableStep).
    void fuseStep(VerifiedOp& op, size_t args, int depth, uint8_t operation);

    // A step of a 4-byte variable that a word tree reads in place and that holds the value, by nothing, a
    // word leaf or tree, or such an operand converted between int and float (`Weights[J] += float(V & 15)`):
    // run in place (verified::placedStep).
    static void placeStep(VerifiedOp& op, const VerifiedOp& variable);

    // Whether an operand of that token names a variable that a native may change in place.
    static bool namesVariable(uint8_t t);

    // The local offset or the constant bits of an operand read without a call; false for other operands.
    static bool wordOf(const VerifiedOp& operand, uint8_t source, int32_t& word);

    // A sub-expression that writes a 32-bit value for sure, or null.
    const VerifiedOp* valueOperand(size_t offset, int depth);
    std::optional<size_t> operandEnd(const VerifiedOp& operand, size_t offset, int depth);
    static uint8_t operandSource(const VerifiedOp& operand);
    bool buildConversion(VerifiedOp& op, size_t offset, int depth);

    // A number constant converted to a 32-bit number keeps the converted value, so that operators read it
    // as a constant (`I % 7` converts the 7 to float).
    static void foldConstant(VerifiedOp& op, const ConversionTypes& types);
};

} // namespace hv::vm
