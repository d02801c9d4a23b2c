/*
 * Writes the jumps that end if, loop and for blocks and sets the targets their fixups refer to.
 * closeIf also looks ahead for an else and carries on in the same nest, so one nest covers a whole
 * else-if chain and its branches share a single end target.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/ReservedWords.h"
#include "core/TokenCodes.h"

namespace hv::compiler {

// Returns false when the chain is over. True means the nest goes on with a braced block, or that
// the popNest call here has already closed it after a single statement.
bool ClassCompiler::closeIf(Nest& nest) {
    if (!matchName(keyword(Keyword::Else))) {
        patchSkip(nest);
        nest.targets[FixupIfEnd] = static_cast<uint32_t>(codeOffset());
        return false;
    }
    emitByte(token::Jump);
    emitJumpFixup(nest, FixupIfEnd, Name());
    // Comes after the Jump, so a false condition lands on the else branch and not on the jump
    // around it.
    patchSkip(nest);
    if (matchName(keyword(Keyword::If))) {
        checkAllowedHere("'Else If'", PermitElse);
        emitByte(token::JumpIfNot);
        emitSkipPlaceholder(nest);
        requireSymbol("(", "'Else If'");
        compileExpression("'Else If'", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Bool));
        requireSymbol(")", "'Else If'");
        if (matchSymbol("{"))
            return true;
        compileCompleteStatement();
        popNest(NestType::If, "'ElseIf'");
        return true;
    }
    checkAllowedHere("'Else'", PermitElse);
    // A second else in this chain then fails the check above.
    nest.permits &= ~PermitElse;
    if (matchSymbol("{"))
        return true;
    compileCompleteStatement();
    popNest(NestType::If, "'Else'");
    return true;
}

void ClassCompiler::closeLoop(Nest& nest) {
    // A continue lands here, ahead of the until condition, so that condition is still tested.
    nest.targets[FixupLoopContinue] = static_cast<uint32_t>(codeOffset());
    if (matchName(keyword(Keyword::Until))) {
        emitByte(token::JumpIfNot);
        emitJumpFixup(nest, FixupLoopStart, Name());
        requireSymbol("(", "'Until'");
        compileExpression("'Until'", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Bool));
        requireSymbol(")", "'Until'");
    } else {
        // After a while loop, a following while simply starts another statement, so only do loops
        // are refused.
        if (peekIdentifier(keyword(Keyword::While)) && !(nest.permits & OpenedByWhile))
            throwCompileError("The loop syntax is do...until, not do...while");
        emitByte(token::Jump);
        emitJumpFixup(nest, FixupLoopStart, Name());
    }
    nest.targets[FixupLoopEnd] = static_cast<uint32_t>(codeOffset());
}

void ClassCompiler::closeFor(Nest& nest) {
    nest.targets[FixupForContinue] = static_cast<uint32_t>(codeOffset());
    const ScriptPosition resume = saveScriptPosition();
    // The increment stands before the body in the source but must run after it, so the input goes
    // back to it now, with the body's code kept.
    restoreScriptPosition(nest.forIncrement, false, true);
    compileExpressionStatement();
    restoreScriptPosition(resume, false, true);
    emitByte(token::Jump);
    emitJumpFixup(nest, FixupForCondition, Name());
    nest.targets[FixupForEnd] = static_cast<uint32_t>(codeOffset());
}

} // namespace hv::compiler
