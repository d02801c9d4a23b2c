/*
 * Compiles a run of operators around operands. Candidate functions are gathered by name from the
 * open scopes, a right operand is compiled where one is needed, and the overload with the cheapest
 * conversions is chosen. Because operand code is already emitted when that choice falls,
 * conversions and the call itself are written at the end and then moved in front with moveCode.
 * The result becomes the left operand of the next round, until a token is no usable operator or
 * its precedence reaches the limit.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Conversions.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

#include <algorithm>
#include <vector>

namespace hv::compiler {

namespace {

constexpr uint32_t operatorPattern = FunctionFlags::Operator;
constexpr uint32_t preOperatorPattern = FunctionFlags::Operator | FunctionFlags::PreOperator;

// Keeps the order of the function's children, which lets callers read index 0 as the first operand
// and index 1 as the second.
std::vector<PropertyType> parameterTypes(const UFunction* function) {
    std::vector<PropertyType> types;
    for (UField* field : function->childFields()) {
        if (auto* property = dynamic_cast<UProperty*>(field))
            types.push_back(typeFromProperty(*property));
    }
    return types;
}

} // namespace

// The start position must lie before the left operand's code, since conversions and calls are
// inserted there. It stays the same in each round, so a later operator wraps everything built so
// far.
void ClassCompiler::compileOperators(Token& left, int32_t limit, const ScriptPosition& start) {
    for (;;) {
        const bool missing = left.type.kind == TypeCode::None;
        // Without a left operand the token has to be a prefix operator. Candidates are masked with
        // both flags, so a minus sign after an operand ignores prefix versions, and one without an
        // operand ignores the others.
        const uint32_t wanted = missing ? preOperatorPattern : operatorPattern;
        Token op;
        if (!getToken(op, nullptr, true))
            return;
        if (op.name.isNone() || nestCount <= 1) {
            ungetToken(op);
            return;
        }

        std::vector<UFunction*> candidates;
        int32_t precedence = 0;
        // A parameter count of 3 is read below as two operands. If a candidate has fewer and a
        // left operand is present, nothing is compiled to the right.
        int smallest = 3;
        for (int32_t depth = nestCount - 1; depth >= 1; --depth) {
            const UStruct* scope = nests[static_cast<size_t>(depth)].node;
            if (!scope)
                continue;
            for (UField* field : collectFields(scope)) {
                auto* function = dynamic_cast<UFunction*>(field);
                if (!function || function->declaredName != op.name ||
                    (function->functionFlags & preOperatorPattern) != wanted)
                    continue;
                candidates.push_back(function);
                precedence = function->operatorPrecedence;
                smallest = std::min(smallest, countParameters(function));
            }
        }
        // Lower numbers bind tighter: with limit 20 an operator of precedence 16 is taken here,
        // while one of 20 or 24 is put back for the caller. Stopping on equality makes a chain of
        // equal precedence group from the left.
        if (candidates.empty() || limit <= precedence) {
            ungetToken(op);
            return;
        }

        // Saved before the right operand is compiled, so that a conversion or a skip can still be
        // placed ahead of it.
        const ScriptPosition rightStart = saveScriptPosition();
        Token right;
        const bool hasRight = smallest == 3 || missing;
        if (hasRight) {
            compileExpression(nullptr, &right, precedence, &left.type, makeType(TypeCode::None));
            if (right.type.kind == TypeCode::None)
                throwCompileError("Bad or missing expression after '" + op.name.str() + "'");
        }

        // The quality of an overload is its worst argument conversion; the lowest wins.
        UFunction* best = nullptr;
        int32_t bestQuality = impossibleCost;
        int ties = 0;
        bool leftMatched = false, rightMatched = false;
        for (UFunction* function : candidates) {
            const std::vector<PropertyType> types = parameterTypes(function);
            const int count = countParameters(function);
            int32_t quality = 0;
            if ((!missing || count == 3) && !types.empty()) {
                int32_t cost = conversionCost(types[0], left.type);
                // Set before the filter on the smallest count, so overloads that cannot win are
                // included; the two flags just pick the wording of the error.
                leftMatched |= cost != impossibleCost;
                quality = cost;
                if ((count == 3 || missing) && types.size() > 1) {
                    cost = conversionCost(types[1], right.type);
                    rightMatched |= cost != impossibleCost;
                    quality = std::max(quality, cost);
                }
            }
            if (missing && count != 3 && !types.empty()) {
                int32_t cost = conversionCost(types[0], right.type);
                rightMatched |= cost != impossibleCost;
                quality = std::max(0, cost);
            }
            if (count != smallest)
                continue;
            // Qualities 2, 1, 1 leave the second overload as best with two ties, which is refused
            // below; a later 0 would win and set ties back to 1. The first overload is taken even
            // at impossibleCost.
            if (!best || quality < bestQuality) {
                best = function;
                bestQuality = quality;
                ties = 1;
            } else if (quality == bestQuality) {
                ++ties;
            }
        }

        const std::string opText = op.name.str();
        if (bestQuality == impossibleCost) {
            // Two values of the same struct can be compared without a fitting overload, through a
            // token of its own followed by the struct reference. Some operator of that name must
            // still be in scope, since an empty candidate list has already returned.
            if ((op.text == "==" || op.text == "!=") && left.type.kind == TypeCode::Struct &&
                right.type.kind == TypeCode::Struct && left.type.object == right.type.object) {
                const ScriptPosition compare = saveScriptPosition();
                emitByte(op.text == "==" ? token::StructEqual : token::StructNotEqual);
                emitObjectRef(left.type.object);
                moveCode(start, compare);
                left = Token();
                left.type = makeType(TypeCode::Bool);
                continue;
            }
            if (rightMatched && !leftMatched)
                throwCompileError("Left type is incompatible with '" + opText + "'");
            if (leftMatched && !rightMatched)
                throwCompileError("Right type is incompatible with '" + opText + "'");
            throwCompileError("Types are incompatible with '" + opText + "'");
        }
        if (ties > 1) {
            throwCompileError("Operator '" + opText + "': Can't resolve overload (" + std::to_string(ties) +
                              " matches of quality " + std::to_string(bestQuality) + ")");
        }

        const std::vector<PropertyType> types = parameterTypes(best);
        // The right operand is finished before the left one: inserting code at start shifts
        // everything behind it and would make rightStart stale.
        if (hasRight) {
            const PropertyType& rightType = types[missing ? 0 : 1];
            // An operator with an out parameter can change its operand, so the expression counts
            // as having an effect.
            if (rightType.flags & PropertyFlags::OutParameter)
                hadEffect = 1;
            if (right.type.kind != rightType.kind) {
                const ScriptPosition conversion = saveScriptPosition();
                emitByte(static_cast<uint8_t>(conversionEntry(rightType, right.type) & 0xFF));
                moveCode(rightStart, conversion);
            }
            if (rightType.flags & PropertyFlags::Skip) {
                // The VM can step over the right operand without evaluating it.
                const ScriptPosition skip = saveScriptPosition();
                emitByte(token::Skip);
                // A right operand from codeLength 40 to 52 gives 13: its 12 bytes, with a
                // conversion inserted above included, plus one, the size of the EndOfParameters
                // byte that ends up right behind it.
                emitWord(static_cast<uint16_t>(skip.codeLength + 1 - rightStart.codeLength));
                moveCode(rightStart, skip);
            }
        }
        if (!missing) {
            const PropertyType& leftType = types[0];
            if (leftType.flags & PropertyFlags::OutParameter)
                hadEffect = 1;
            if (left.type.kind != leftType.kind) {
                const ScriptPosition conversion = saveScriptPosition();
                emitByte(static_cast<uint8_t>(conversionEntry(leftType, left.type) & 0xFF));
                moveCode(start, conversion);
            }
        }
        const ScriptPosition call = saveScriptPosition();
        // Emitted behind the operands and then moved ahead of both. EndOfParameters follows after
        // the move, so it closes the argument list.
        emitFunctionCall(best, true, false);
        moveCode(start, call);
        emitByte(token::EndOfParameters);
        left = Token();
        if (UProperty* returned = returnProperty(best))
            left.type = typeFromProperty(*returned);
        // The value a call returns is not a variable, even if the type of the return property
        // carries the flag.
        left.type.flags &= ~typeFlagVariable;
    }
}

} // namespace hv::compiler
