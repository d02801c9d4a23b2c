/*
 * Reads the script statement by statement and sends each to the code that compiles it.
 * compileStatement tries a declaration first; what is left is a command, which in pass 0 merely
 * ends the declarations of a body and otherwise goes to compileCommand. Commands without a keyword
 * of their own end up as labels or in compileExpressionStatement. The nest on top decides through
 * its permits what may appear, and needSemicolon travels down by reference so that a form can
 * waive the semicolon.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/ReservedWords.h"
#include "core/TokenCodes.h"

namespace hv::compiler {

namespace {

bool isBrace(const Token& token, const char* brace) {
    return (token.kind == TokenKind::Symbol || token.kind == TokenKind::Identifier) && token.text == brace;
}

} // namespace

bool ClassCompiler::compileStatement() {
    bool needSemicolon = true;
    Token token;
    if (!getToken(token, nullptr, false))
        return false;
    if (!compileDeclaration(token, needSemicolon)) {
        if (pass == 0) {
            if (nestCount <= 2)
                throwCompileError("Unexpected '" + token.text + "'");
            // The first statement of a body: its code starts here; the rest is read in the compile pass.
            ungetToken(token);
            popNest(topNest->type, nestTypeName(topNest->type));
            // popNest has changed topNest, so the name is looked up afresh and may fall back to
            // the global scope.
            compileBlock(1, nestTypeName(topNest ? topNest->type : NestType::GlobalScope));
            needSemicolon = false;
        } else {
            compileCommand(token, needSemicolon);
        }
    }
    if (needSemicolon && !matchSymbol(";")) {
        Token next;
        if (!getToken(next, nullptr, false))
            throwCompileError("Missing ';'");
        throwCompileError("Missing ';' before '" + next.text + "'");
    }
    return true;
}

void ClassCompiler::compileCompleteStatement() {
    const int32_t depth = nestCount;
    // An opening brace leaves a nest behind, so reading goes on until it is closed. Starting at
    // depth 3, if (a) { raises the count to 4, and the loop ends when the closing brace brings it
    // back to 3.
    do {
        if (!compileStatement())
            return;
    } while (nestCount > depth);
}

void ClassCompiler::compileCommand(const Token& first, bool& needSemicolon) {
    const uint32_t permits = topNest ? topNest->permits : 0;
    if (isWord(first, Keyword::Switch)) {
        compileSwitch();
        needSemicolon = false;
    } else if (isWord(first, Keyword::Case)) {
        checkAllowedHere("'Case'", PermitCaseLabel);
        // The previous case's open skip is pointed at this spot, so a value that did not match
        // there moves on to the test here. A new skip is then opened for this one.
        patchSkip(*topNest);
        emitByte(token::Case);
        emitSkipPlaceholder(*topNest);
        PropertyType type = topNest->switchValue.type;
        compileExpression("'Case'", nullptr, anyPrecedence, nullptr, type);
        requireSymbol(":", "'Case'");
        topNest->permits |= PermitStatements | PermitBreak | PermitLabel;
        // Without the case permit the word is not a switch label and falls on to the later
        // branches, in the end as an expression.
        needSemicolon = false;
    } else if (isWord(first, Keyword::Default) && (permits & PermitCaseLabel)) {
        checkAllowedHere("'Default'", PermitCaseLabel);
        patchSkip(*topNest);
        emitByte(token::Case);
        emitWord(token::DefaultCase);
        requireSymbol(":", "'Default'");
        // Nothing is left to test after the default, so further case labels are refused.
        topNest->permits = (topNest->permits & ~PermitCaseLabel) | PermitStatements | PermitBreak | PermitLabel;
        needSemicolon = false;
    } else if (isWord(first, Keyword::Return)) {
        compileReturn();
    } else if (isWord(first, Keyword::If)) {
        compileIf();
        needSemicolon = false;
    } else if (isWord(first, Keyword::While) || isWord(first, Keyword::Do)) {
        compileLoop(isWord(first, Keyword::While));
        needSemicolon = false;
    } else if (isWord(first, Keyword::Break)) {
        compileJumpOut(false);
    } else if (isWord(first, Keyword::Continue)) {
        compileJumpOut(true);
    } else if (isWord(first, Keyword::For)) {
        compileFor();
        needSemicolon = false;
    } else if (isWord(first, Keyword::ForEach)) {
        compileForEach();
        needSemicolon = false;
    } else if (isWord(first, Keyword::Assert)) {
        checkAllowedHere("'Assert'", PermitStatements);
        emitByte(token::Assert);
        // Emitted before the condition is read, so a condition over several lines does not shift
        // the number.
        emitWord(static_cast<uint16_t>(line));
        compileExpression("'Assert'", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Bool));
    } else if (isWord(first, Keyword::Goto)) {
        compileGoto();
    } else if (isWord(first, Keyword::Stop)) {
        checkAllowedHere("'Stop'", PermitStateCode);
        emitByte(token::Stop);
    } else if (isBrace(first, "}")) {
        if (topNest && topNest->type == NestType::Class)
            throwCompileError("Unexpected '}' at class scope");
        if (!topNest || topNest->type == NestType::GlobalScope)
            throwCompileError("Unexpected '}' at global scope");
        // GlobalScope was ruled out above as the real type, so here it stands for whatever nest is
        // open.
        popNest(NestType::GlobalScope, "'}'");
        needSemicolon = false;
    } else if (first.kind == TokenKind::Symbol && first.text == ";") {
        needSemicolon = false;
    } else if (peekSymbol(":")) {
        compileLabel(first);
        needSemicolon = false;
    } else {
        checkAllowedHere("Expression", PermitStatements);
        ungetToken(first);
        compileExpressionStatement();
    }
}

void ClassCompiler::compileExpressionStatement() {
    const ScriptPosition start = saveScriptPosition();
    hadEffect = 0;
    Token target;
    // A call without a value also answers 0: only an expression that read nothing is missing.
    if (compileExpression(nullptr, &target, anyPrecedence, nullptr, makeType(TypeCode::None)) == 0 &&
        position == start.position) {
        Token next;
        getToken(next, nullptr, false);
        throwCompileError("'" + next.text + "': Bad command or expression");
    }
    if (matchSymbol("=")) {
        if (!(target.type.flags & typeFlagVariable))
            throwCompileError("'=': Left value is not a variable");
        PropertyType valueType = target.type;
        // Cleared so that the right side can be a constant or another plain value.
        valueType.flags &= ~typeFlagVariable;
        compileExpression("'='", nullptr, anyPrecedence, nullptr, valueType);
        // The assignment code depends on the target's type, which is known only after parsing, so
        // it is emitted last and moved in front of target and value.
        const ScriptPosition assignment = saveScriptPosition();
        checkAssignment(target.type);
        moveCode(start, assignment);
        return;
    }
    if (!hadEffect) {
        Token next;
        getToken(next, nullptr, false);
        if (target.type.kind != TypeCode::None)
            throwCompileError("'" + next.text + "': Expression has no effect");
        throwCompileError("'" + next.text + "': Bad command or expression");
    }
    // Nothing takes the string here, so EvaluateString is put in front of the expression that
    // makes it.
    if (target.type.kind == TypeCode::Str) {
        const ScriptPosition eat = saveScriptPosition();
        emitByte(token::EvaluateString);
        moveCode(start, eat);
    }
}

} // namespace hv::compiler
