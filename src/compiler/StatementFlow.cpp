/*
 * Compiles the statements that steer control: switch, return, if, loops, break, continue, goto and
 * labels. A statement with a body pushes a nest, emits its opening code and hands over to
 * compileControlledStatement, except switch, which requires a brace. Break, continue, return and
 * goto walk the nest stack from the innermost entry to find what they refer to. Jump targets that
 * lie ahead are recorded on the nest concerned and settled later, so the nest must be pushed
 * first.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Conversions.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

namespace hv::compiler {

void ClassCompiler::compileControlledStatement(NestType type, const std::string& what) {
    // After a brace the nest stays open and the statements that follow are read one by one, until
    // the closing brace pops it. Without a brace a single statement is the whole body, so the nest
    // is popped right here.
    if (matchSymbol("{"))
        return;
    compileCompleteStatement();
    popNest(type, what);
}

void ClassCompiler::compileSwitch() {
    checkAllowedHere("'Switch'", PermitStatements);
    pushNest(NestType::Switch, Name(), nullptr);
    emitByte(token::Switch);
    const ScriptPosition valueStart = saveScriptPosition();
    Token value;
    compileExpression("'Switch'", &value, anyPrecedence, nullptr, makeType(TypeCode::None));
    if (value.type.arrayDim != 1)
        throwCompileError("Can't switch on arrays");
    // The size belongs in front of the value but is known only once the value is compiled. What is
    // emitted from here on is therefore moved back to valueStart.
    const ScriptPosition size = saveScriptPosition();
    checkVariableSize(typeSize(value.type), "'Switch'");
    moveCode(valueStart, size);
    // Case values are compiled against this type. With the variable flag left on, matches would
    // demand a writable variable of exactly this type and refuse a constant.
    value.type.flags &= ~typeFlagVariable;
    topNest->switchValue = value;
    requireSymbol("{", "'Switch'");
}

void ClassCompiler::compileReturn() {
    checkAllowedHere("'Return'", PermitReturn);
    for (int32_t depth = nestCount - 1; depth >= 1; --depth) {
        Nest& nest = nests[static_cast<size_t>(depth)];
        // Each foreach being left needs its iterator dropped before the return: inside two nested
        // ones the code is IteratorPop, IteratorPop, Return.
        if (nest.type == NestType::ForEach) {
            emitByte(token::IteratorPop);
        } else if (nest.type == NestType::Function) {
            emitByte(token::Return);
            auto* function = dynamic_cast<UFunction*>(nest.node);
            UProperty* returned = function ? returnProperty(function) : nullptr;
            if (!returned) {
                emitByte(token::Nothing);
            } else {
                PropertyType type = typeFromProperty(*returned);
                type.flags &= ~typeFlagVariable;
                compileExpression("'Return'", nullptr, anyPrecedence, nullptr, type);
            }
            return;
        }
    }
    throwCompileError("Internal consistency error on 'Return'");
}

void ClassCompiler::compileIf() {
    checkAllowedHere("'If'", PermitStatements);
    pushNest(NestType::If, Name(), nullptr);
    emitByte(token::JumpIfNot);
    // The open target sits between the opcode and the condition, so it is emitted before the
    // condition is read.
    emitSkipPlaceholder(*topNest);
    requireSymbol("(", "'If'");
    compileExpression("'If'", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Bool));
    requireSymbol(")", "'If'");
    compileControlledStatement(NestType::If, "'If'");
}

void ClassCompiler::compileLoop(bool isWhile) {
    const char* what = isWhile ? "'While'" : "'Do'";
    checkAllowedHere(what, PermitStatements);
    pushNest(NestType::Loop, Name(), nullptr);
    // Recorded ahead of the condition, so that a while loop tests it again on every round.
    topNest->targets[FixupLoopStart] = static_cast<uint32_t>(codeOffset());
    if (isWhile) {
        topNest->permits |= OpenedByWhile;
        emitByte(token::JumpIfNot);
        emitJumpFixup(*topNest, FixupLoopEnd, Name());
        requireSymbol("(", what);
        compileExpression(what, nullptr, anyPrecedence, nullptr, makeType(TypeCode::Bool));
        requireSymbol(")", what);
    }
    compileControlledStatement(NestType::Loop, what);
}

void ClassCompiler::compileJumpOut(bool isContinue) {
    checkAllowedHere(isContinue ? "'Continue'" : "'Break'", isContinue ? PermitContinue : PermitBreak);
    for (int32_t depth = nestCount - 1; depth >= 1; --depth) {
        Nest& nest = nests[static_cast<size_t>(depth)];
        switch (nest.type) {
        case NestType::Loop:
            emitByte(token::Jump);
            emitJumpFixup(nest, isContinue ? FixupLoopContinue : FixupLoopEnd, Name());
            return;
        case NestType::For:
            emitByte(token::Jump);
            emitJumpFixup(nest, isContinue ? FixupForContinue : FixupForEnd, Name());
            return;
        case NestType::ForEach:
            // The iterator must advance before the jump; break jumps to the same target without
            // it.
            if (isContinue)
                emitByte(token::IteratorNext);
            emitByte(token::Jump);
            emitJumpFixup(nest, FixupForEachEnd, Name());
            return;
        case NestType::Switch:
            // Continue concerns an enclosing loop, so this break just leaves the C++ switch and
            // the walk goes on outwards.
            if (isContinue)
                break;
            emitByte(token::Jump);
            emitJumpFixup(nest, FixupSwitchEnd, Name());
            return;
        default:
            break;
        }
    }
    throwCompileError(isContinue ? "'Continue' is not allowed here" : "'Break' is not allowed here");
}

void ClassCompiler::compileFor() {
    checkAllowedHere("'For'", PermitStatements);
    pushNest(NestType::For, Name(), nullptr);
    requireSymbol("(", "'For'");
    compileExpressionStatement();
    requireSymbol(";", "'For'");
    topNest->targets[FixupForCondition] = static_cast<uint32_t>(codeOffset());
    emitByte(token::JumpIfNot);
    emitJumpFixup(*topNest, FixupForEnd, Name());
    compileExpression("'For'", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Bool));
    requireSymbol(";", "'For'");
    // The increment is only read here; it is compiled after the body when the nest closes.
    topNest->forIncrement = saveScriptPosition();
    compileExpressionStatement();
    // Drops the code of the increment but leaves the reading position after it, as the closing
    // parenthesis comes next.
    restoreScriptPosition(topNest->forIncrement, true, false);
    requireSymbol(")", "'For'");
    compileControlledStatement(NestType::For, "'For'");
}

void ClassCompiler::compileForEach() {
    checkAllowedHere("'ForEach'", PermitStatements);
    pushNest(NestType::ForEach, Name(), nullptr);
    emitByte(token::Iterator);
    compileExpression("'ForEach'", nullptr, anyPrecedence, nullptr, makeType(TypeCode::None));
    // The bit still being set means the expression made no iterator call.
    if (topNest->permits & PermitIteratorCall)
        throwCompileError("'ForEach': An iterator expression is required");
    emitJumpFixup(*topNest, FixupForEachEnd, Name());
    compileControlledStatement(NestType::ForEach, "'ForEach'");
}

void ClassCompiler::compileGoto() {
    checkAllowedHere("'Goto'", PermitLabel);
    // In state code the label is an expression of type Name, worked out at run time, so no fixup
    // is needed.
    if (topNest->permits & PermitStateCode) {
        emitByte(token::GotoLabel);
        compileExpression("'Goto'", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Name));
        return;
    }
    Nest* owner = nullptr;
    // Foreach counts as an owner of its own: a goto inside one is tied to the labels of that
    // foreach, not to those of the function around it.
    for (int32_t depth = nestCount - 1; depth >= 2 && !owner; --depth) {
        Nest& nest = nests[static_cast<size_t>(depth)];
        if (nest.type == NestType::Function || nest.type == NestType::State || nest.type == NestType::ForEach)
            owner = &nest;
    }
    if (!owner)
        throwCompileError("Goto is not allowed here");
    Token label;
    if (!getToken(label, nullptr, true))
        throwCompileError("Goto: Missing label");
    Name name = label.name.isNone() && !label.text.empty() ? Name(label.text) : label.name;
    if (name.isNone())
        throwCompileError("Invalid label '" + label.text + "'");
    emitByte(token::Jump);
    // The label may come later in the text, so the target is left to be filled in by name.
    emitJumpFixup(*owner, FixupLabel, name);
}

void ClassCompiler::compileLabel(const Token& token) {
    matchSymbol(":");
    checkAllowedHere("Label", PermitLabel);
    Name name = token.name.isNone() && !token.text.empty() ? Name(token.text) : token.name;
    if (name.isNone())
        throwCompileError("Invalid label name '" + token.text + "'");
    // State code begins with its first label.
    if (!(topNest->permits & PermitStatements))
        topNest->permits = (topNest->permits | PermitStatements) & ~(PermitFunctionDecl | PermitVarDecl);
    // Must pick the same owner as the walk in compileGoto, or a jump would look for its label in
    // the wrong nest.
    Nest* owner = nullptr;
    for (int32_t depth = nestCount - 1; depth >= 2 && !owner; --depth) {
        Nest& nest = nests[static_cast<size_t>(depth)];
        if (nest.type == NestType::Function || nest.type == NestType::State || nest.type == NestType::ForEach)
            owner = &nest;
    }
    if (!owner)
        throwCompileError("Labels are not allowed here");
    for (const Label& existing : owner->labels) {
        if (existing.name == name)
            throwCompileError("Duplicate label '" + name.str() + "'");
    }
    owner->labels.push_front({name, static_cast<uint32_t>(codeOffset())});
}

} // namespace hv::compiler
