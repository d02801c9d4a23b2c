/*
 * Picks the handler for a declaration from its first token and tells the caller whether that token
 * began a declaration at all. The handlers here test the current nest before they read on, and
 * stop with throwCompileError at the first mistake. Variables are declared in the current node and
 * imports go to the class's package list. A state header and a replication block open a body
 * instead, so they clear needSemicolon.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "core/UState.h"

#include <algorithm>
#include <initializer_list>

namespace hv::compiler {

namespace {

bool isAnyWord(const Token& token, std::initializer_list<Keyword> words) {
    return std::any_of(words.begin(), words.end(), [&](Keyword word) { return isWord(token, word); });
}

} // namespace

bool ClassCompiler::compileDeclaration(const Token& first, bool& needSemicolon) {
    // Without a nest nothing is permitted: 'class' and 'event' then match no branch and the result
    // is false, which leaves the caller free to treat the token as something else.
    const uint32_t permits = topNest ? topNest->permits : 0;
    if (isWord(first, Keyword::Class) && (permits & PermitClassDecl)) {
        compileClassHeader(needSemicolon);
    } else if (isWord(first, Keyword::Import)) {
        compileImport();
    } else if (isAnyWord(first, {Keyword::Function, Keyword::Operator, Keyword::PreOperator, Keyword::PostOperator,
                                 Keyword::Intrinsic, Keyword::Native, Keyword::Final, Keyword::Private,
                                 Keyword::Latent, Keyword::Iterator, Keyword::Singular, Keyword::Static,
                                 Keyword::Exec}) ||
               (isWord(first, Keyword::Event) && (permits & PermitFunctionDecl)) ||
               (isWord(first, Keyword::Simulated) && !peekIdentifier(keyword(Keyword::State)))) {
        // 'simulated' can begin a function or a state. The peek leaves the next word unread, so
        // 'simulated state X' goes on to the state branch below, while 'simulated function X' is
        // handled here.
        compileFunctionDeclaration(first, needSemicolon);
    } else if (isWord(first, Keyword::Const)) {
        compileConst(classObject);
    } else if (isAnyWord(first, {Keyword::Var, Keyword::Local})) {
        compileVariableDeclaration(first);
    } else if (isWord(first, Keyword::Enum)) {
        checkAllowedHere("'Enum'", PermitVarDecl);
        compileEnum(classObject);
    } else if (isWord(first, Keyword::Struct)) {
        checkAllowedHere("'struct'", PermitVarDecl);
        compileStruct(classObject);
    } else if (isAnyWord(first, {Keyword::State, Keyword::Auto, Keyword::Simulated})) {
        compileStateHeader(first, needSemicolon);
    } else if (isWord(first, Keyword::Ignores)) {
        compileIgnores();
    } else if (isWord(first, Keyword::Replication)) {
        compileReplicationStart(needSemicolon);
    } else if ((first.kind == TokenKind::Identifier || first.kind == TokenKind::Symbol) && first.text == "#") {
        compileDirective();
        needSemicolon = false;
    } else {
        return false;
    }
    return true;
}

void ClassCompiler::compileImport() {
    checkAllowedHere("'Uses'", PermitVarDecl);
    if (topNest->type != NestType::Class)
        throwCompileError("'Uses' is are only allowed at class scope");
    Token kind;
    getToken(kind, nullptr, true);
    if (!isWord(kind, Keyword::Enum) && !isWord(kind, Keyword::Package))
        throwCompileError("'import': Missing 'enum', 'struct', or 'package'");
    Token name;
    if (!getIdentifier(name, true))
        throwCompileError("'import': Missing package, enum, or struct name to import");
    // Both kinds need a name after them, but only a package import gets past this point.
    if (isWord(kind, Keyword::Enum))
        throwCompileError("'Uses': Unrecognized '" + kind.text + "'");
    Name package(name.text);
    std::vector<Name>& imports = classObject->packageImports;
    // The list keeps the order of first mention and holds each package once, so repeating an
    // import has no effect.
    if (std::find(imports.begin(), imports.end(), package) == imports.end())
        imports.push_back(package);
}

void ClassCompiler::compileVariableDeclaration(const Token& first) {
    // The mask of modifiers that compileVarType must refuse: for 'var' just those meant for
    // parameters, for 'local' every bit.
    uint32_t refused = parameterModifiers;
    if (isWord(first, Keyword::Var)) {
        checkAllowedHere("'Var'", PermitVarDecl);
        if (topNest->type != NestType::Class)
            throwCompileError("Instance variables are only allowed at class scope (use 'local'?)");
    } else {
        checkAllowedHere("'Local'", PermitVarDecl);
        if (topNest->type == NestType::Class)
            throwCompileError("Local variables are only allowed in functions");
        refused = 0xFFFFFFFF;
    }

    Name category;
    PropertyType type;
    uint32_t objectFlags = 0;
    // Parentheses make the variable editable, and the category inside them is optional. In a class
    // Lamp, 'var(Light) int A' gets the category Light and 'var() int A' gets Lamp.
    if (matchSymbol("(")) {
        Token categoryWord;
        if (getIdentifier(categoryWord, true))
            category = Name(categoryWord.text);
        if (!matchSymbol(")"))
            throwCompileError("Missing ')' after editable category");
        compileVarType(node, type, objectFlags, refused, "Variable declaration");
        type.flags |= PropertyFlags::Editable;
        if (category.isNone())
            category = classObject->name;
    } else {
        compileVarType(node, type, objectFlags, refused, "Variable declaration");
    }
    do {
        // In 'var int A, B' both names share one type that was read once. Each gets its own copy,
        // so a change compileVariable makes for A does not carry over to B.
        PropertyType declared = type;
        compileVariable(node, declared, objectFlags, false, nullptr, "Variable declaration", category, false);
    } while (matchSymbol(","));
}

void ClassCompiler::compileStateHeader(const Token& first, bool& needSemicolon) {
    checkAllowedHere("'State'", PermitStateDecl);
    uint32_t flags = 0;
    bool sawState = false;
    Token word = first;
    // Takes the modifiers and 'state' in whatever order they come and puts back the first other
    // word. For 'auto state Idle' it sets Auto, notes the state word, then returns Idle to be read
    // as the name.
    for (;;) {
        if (isWord(word, Keyword::Auto)) {
            flags |= StateFlags::Auto;
        } else if (isWord(word, Keyword::Simulated)) {
            flags |= StateFlags::Simulated;
        } else if (isWord(word, Keyword::State)) {
            sawState = true;
            if (matchSymbol("(")) {
                requireSymbol(")", "'State'");
                flags |= StateFlags::Editable;
            }
        } else {
            ungetToken(word);
            break;
        }
        if (!getToken(word, nullptr, true))
            break;
    }
    if (!sawState)
        throwCompileError("Missing 'State'");

    Token nameToken;
    if (!getIdentifier(nameToken, true))
        throwCompileError("Missing state name");
    // Must run before pushNest, after which node is expected to be the new state. A state of that
    // name in this same class is a duplicate; one found in another class is the version being
    // overridden.
    auto* overridden = static_cast<UState*>(findField(node, nameToken.text, "State", "'state'"));
    if (overridden && enclosingClass(overridden) == classObject)
        throwCompileError("Duplicate state '" + nameToken.text + "'");

    UState* parent = nullptr;
    if (matchName(keyword(Keyword::Expands)) || matchName(keyword(Keyword::Extends))) {
        // An overriding state already has its super state, the version it replaces, so it cannot
        // name a second one.
        if (overridden) {
            throwCompileError("'Expands' not allowed here: state '" + nameToken.text +
                              "' overrides version in parent class");
        }
        Token parentToken;
        if (!getIdentifier(parentToken, true))
            throwCompileError("Missing parent state name");
        parent = static_cast<UState*>(findField(node, parentToken.text, "State", "'state'"));
        if (!parent)
            throwCompileError("'expands': Parent state '" + parentToken.text + "' not found");
    }

    pushNest(NestType::State, Name(nameToken.text), nullptr);
    if (auto* state = dynamic_cast<UState*>(node)) {
        state->stateFlags |= flags;
        // At most one of the two is set, because the clause above is refused for an overriding
        // state. With neither, the state has no super.
        state->superField = overridden ? overridden : parent;
    }
    requireSymbol("{", "'State'");
    needSemicolon = false;
}

void ClassCompiler::compileReplicationStart(bool& needSemicolon) {
    if (!topNest || topNest->type != NestType::Class)
        throwCompileError("'Replication' is not allowed here");
    requireSymbol("{", "'Replication'");
    // Taken after the '{' has been read and before compileBlock moves on, so the class remembers
    // where the text inside the block starts.
    classObject->line = line;
    classObject->textPos = position;
    compileBlock(1, "'Replication'");
    needSemicolon = false;
}

} // namespace hv::compiler
