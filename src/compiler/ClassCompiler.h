#pragma once

// The per-class compile state: made once per package compile and reused for every class of both passes
// (or made per class and pass by a caller that drives the passes itself). Its members are defined by
// concern:
//   ClassCompile.cpp   compileClass: one pass over one class, with the error handler
//   LexerChars.cpp     characters, blanks and comments
//   LexerTokens.cpp    getToken: identifiers, numbers, names, strings, symbols
//   LexerWords.cpp     the constants made from words (vect, rot, True, None, enumerators, objects)
//   LexerMatch.cpp     lookahead (match, peek, require), constant numbers, directive lines, positions
//   Emitter.cpp        code bytes, call heads, fixups, assignment heads, moveCode
//   EmitConstant.cpp   constants as bytecode
//   FieldLookup.cpp    class names and fields by name
//   Directives.cpp     the '#' directives
//   Nests.cpp          the nest stack, permissions, fixup resolution
//   NestClose.cpp      the code that ends a nest, label tables
//   ProbeMasks.cpp     probe masks after the parse pass
//   Declarations.cpp   the declaration dispatcher: import, var and local, state headers, replication
//   ClassHeader.cpp    the class statement
//   VarType.cpp        modifiers and types of declarations
//   Variable.cpp       declarators: the property objects
//   FunctionHead.cpp   function, event and operator heads
//   FunctionOverride.cpp  the function a new one overrides
//   ConstEnum.cpp      constants and enumerations
//   StructDecl.cpp     structs
//   Ignores.cpp        a state's ignored probes and functions
//   BlockSkip.cpp      skipping a block up to its closing brace; the nesting bound of declarations
//   Expression.cpp     compileExpression: primaries, the fitting of the result, parenthesised forms
//   ExpressionPostfix.cpp  array elements and members of structs, objects and classes; new
//   Identifier.cpp     compileIdentifier: prefixes, variables, enumerators, named constants
//   Call.cpp           a call's arguments
//   Casts.cpp          type-word conversions and class casts
//   Operators.cpp      the operator loop and overload resolution
//   Statements.cpp     compileStatement and the statements of code
//   StatementFlow.cpp  the control statements: if, loops, switch, foreach, goto, labels
//   NestElse.cpp       the else chain, until and the for increment when a nest closes
//   Bodies.cpp         compileBodies: the code of functions and states in pass 1
//   Replication.cpp    the replication block in pass 1

#include "compiler/Nest.h"
#include "compiler/Token.h"
#include "core/Name.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UClass;
class UEnum;
class UField;
class UFunction;
class UObject;
class UProperty;
class UStruct;
} // namespace hv

namespace hv::compiler {

// The precedence limit of an expression that takes operators of any precedence.
inline constexpr int32_t anyPrecedence = 0x7FFFFFFF;

class ClassRegistry;
class PackageCompiler;

inline constexpr int32_t maxNests = 15;
inline constexpr int32_t maxCodeLength = 0xFFFE;

class ClassCompiler {
public:
    ClassCompiler(PackageCompiler& compiler, UClass* classObject, int32_t pass);
    ClassCompiler(const ClassCompiler&) = delete;
    ClassCompiler& operator=(const ClassCompiler&) = delete;

    // One pass over the class's script text (0 declarations, 1 bodies); false after a failure, which is
    // reported through the package compiler.
    bool compileClass(UClass* cls, int32_t passNumber);

    // Takes a private copy of the text and starts reading it at position 0, line 1.
    void loadSource(std::string text);

    // Characters. getChar gives 0 at the end; unless literal it swallows (nested) block comments.
    char getChar(bool literal);
    char skipBlanks();
    void ungetChar();
    char peekChar() const;
    char peekCharAt(int32_t index) const;

    // Tokens. getToken is false at the end of the source. `hint` (may be null) is the type expected where
    // an enumerator may stand; with noConsts only words and symbols are made.
    bool getToken(Token& out, const PropertyType* hint, bool noConsts);
    void ungetToken(const Token& token);
    bool getIdentifier(Token& out, bool noConsts);
    bool getSymbol(Token& out);
    bool matchName(Name name);
    void requireName(Name name, const std::string& where);
    bool matchSymbol(const char* text);
    bool peekSymbol(const char* text);
    bool peekIdentifier(Name name);
    void requireSymbol(const char* text, const std::string& where);
    bool getConstInt(int32_t* out, const char* where);
    bool getConstFloat(float* out);
    // The rest of a directive line (at most 255 characters, trailing blanks dropped) as a Str constant;
    // false when it is empty.
    bool readDirectiveLine(Token& out);
    ScriptPosition saveScriptPosition() const;
    // input: the source, its length, position and line come back; code: the code is cut back, or
    // extended with zero bytes, to the saved length.
    void restoreScriptPosition(const ScriptPosition& saved, bool code, bool input);

    // Emitting into the code owner's bytecode; operands little-endian.
    std::vector<uint8_t>& code();
    int32_t codeOffset() const;
    void emitByte(uint8_t value);
    void emitWord(uint16_t value);
    void emitInt(int32_t value);
    void emitFloat(float value);
    void emitObjectRef(const UObject* object);
    void emitName(Name name);
    void patchWord(int32_t offset, uint16_t value);
    // The head of a call; the caller writes the arguments and the end-of-parameters token.
    void emitFunctionCall(const UFunction* function, bool forceFinal, bool global);
    void emitJumpFixup(Nest& nest, uint32_t kind, Name label);
    void emitSkipPlaceholder(Nest& nest);
    void patchSkip(Nest& nest);
    void checkAssignment(const PropertyType& target);
    void checkVariableSize(uint32_t size, const char* where);
    // Moves the code written after `middle` in front of the code written after `start`.
    void moveCode(const ScriptPosition& start, const ScriptPosition& middle);
    void emitConstant(const Token& constant);

    // Lookups.
    UClass* resolveClassName(const char* where);
    UField* findField(UStruct* scope, std::string_view name, const char* kind, const char* where);

    // Directives: the '#' has been read.
    void compileDirective();
    void recordDirectiveLine(const std::string& line);

    // Nests.
    void checkAllowedHere(const std::string& what, uint32_t mask);
    void pushNest(NestType type, Name name, UStruct* nodeStruct);
    void popNest(NestType expected, const std::string& what);
    int32_t findNest(NestType type) const;
    void computeProbeMasks(UStruct* structType);

    // Declarations. compileDeclaration takes the first token of a statement: true when the statement was a
    // declaration and is compiled; needSemicolon is cleared by those that end with their own terminator.
    bool compileDeclaration(const Token& first, bool& needSemicolon);
    // Modifiers and a type into `type`; objectFlags comes back 0x4, or 0 for "Private". Modifiers meeting
    // `refused` fail. Without `where` a missing or unknown type word is put back and the result is false.
    bool compileVarType(UStruct* scope, PropertyType& type, uint32_t& objectFlags, uint32_t refused,
                        const char* where);
    // One declarator: the property made in `scope` (appended after its last property), or null in a dry
    // run, which only reads.
    UProperty* compileVariable(UStruct* scope, PropertyType& type, uint32_t objectFlags, bool noArrays,
                               const char* fixedName, const char* where, Name category, bool dryRun);
    void compileFunctionDeclaration(const Token& first, bool& needSemicolon);
    void compileConst(UStruct* scope);
    UEnum* compileEnum(UStruct* outer);
    UStruct* compileStruct(UStruct* outer);
    void compileIgnores();
    // Skips to the brace that closes the block whose opening brace has been read.
    void compileBlock(int32_t depth, const std::string& what);

    // Expressions. `where` names the place for messages; without it a misfit is answered -1, not thrown.
    // 1: compiled and fitting; 0: no expression here; -1: a misfit without `where`.
    int compileExpression(const char* where, Token* result, int32_t limit, const PropertyType* hint,
                          PropertyType required);
    // "(" expression ")" for its type only: its code is cut away again.
    void compileParenthesized(Token& result, const char* where);
    bool compileIdentifier(UStruct* scope, const PropertyType& required, Token name, Token& result, bool bare,
                           bool instanceAllowed);
    bool compileCast(const Token& name, Token& result);

    // Statements. compileStatement is false only when the text has ended before a token.
    bool compileStatement();
    void compileCompleteStatement();
    void compileCommand(const Token& first, bool& needSemicolon);
    void compileExpressionStatement();
    void compileBodies(UStruct* structType);
    void compileReplication();
    static void resetFunctionReplication(UStruct* structType);

    PackageCompiler& compiler;
    ClassRegistry& registry;
    UClass* classObject;
    std::string source;
    const char* text = nullptr;
    int32_t length = 0;
    int32_t position = 0;
    int32_t line = 1;
    int32_t previousPosition = 0;
    int32_t previousLine = 1;
    uint8_t hadEffect = 0;
    int32_t pass;
    int32_t nestCount = 0;
    Nest* topNest = nullptr;
    UStruct* node = nullptr;
    std::array<Nest, maxNests + 1> nests;

private:
    void readIdentifier(Token& out, char first);
    void readWordConstant(Token& out, const PropertyType* hint, bool noConsts);
    void readVector(Token& out);
    void readRotator(Token& out);
    void readObjectConstant(Token& out);
    void readNumber(Token& out, char first);
    void readNameConstant(Token& out);
    void readString(Token& out);
    void readSymbol(Token& out, char first);
    bool isActorClass(const UClass* cls);
    void checkCodeTarget(uint32_t target);
    // True when the close was taken over: an else chain goes on in the nest, or closed it itself.
    bool writeClosingCode(Nest& nest);
    void writeLabelTable(Nest& nest);
    void resolveFixups(Nest& nest);
    void compileClassHeader(bool& needSemicolon);
    void compileImport();
    void compileVariableDeclaration(const Token& first);
    void compileStateHeader(const Token& first, bool& needSemicolon);
    void compileReplicationStart(bool& needSemicolon);
    void findOverriddenFunction(UFunction* function, const std::string& kindText,
                                const ScriptPosition& specifierEnd);
    void compileTypeConversion(const Token& word, Token& result);
    void compileNew(Token& result);
    // The postfix chain after a primary: indexes and members. `lastName` names the indexed variable.
    void compilePostfix(Token& value, const ScriptPosition& start, const PropertyType& required,
                        std::string& lastName);
    void compileOperators(Token& left, int32_t limit, const ScriptPosition& start);
    void compileCallArguments(UFunction* function);
    bool compileIdentifierPrefix(UStruct*& scope, Token& name, const char*& kind, bool bare,
                                 bool instanceAllowed, bool& isDefault, bool& staticCall, bool& finalCall,
                                 bool& globalCall);
    bool closeIf(Nest& nest);
    void closeLoop(Nest& nest);
    void closeFor(Nest& nest);
    void compileSwitch();
    void compileReturn();
    void compileIf();
    void compileLoop(bool isWhile);
    void compileFor();
    void compileForEach();
    void compileGoto();
    void compileLabel(const Token& token);
    void compileJumpOut(bool isContinue);
    // After a control statement's head: a block opened by "{", or one complete statement closing the nest.
    void compileControlledStatement(NestType type, const std::string& what);

    int32_t commentDepth_ = 0;
    int32_t declarationDepth_ = 0; // structs and array types being read inside one another

    friend class DeclarationDepth;
};

// Counts one level of declarations read inside one another; a source nesting them deeper than
// maxDeclarationDepth fails instead of exhausting the stack.
inline constexpr int32_t maxDeclarationDepth = 64;
class DeclarationDepth {
public:
    explicit DeclarationDepth(ClassCompiler& compiler);
    ~DeclarationDepth();
    DeclarationDepth(const DeclarationDepth&) = delete;
    DeclarationDepth& operator=(const DeclarationDepth&) = delete;

private:
    ClassCompiler& compiler_;
};

// NUL, LF and CR.
bool isEndOfLine(char c);

// Whether the field is of the kind "Field", "Property", "Function", "State" or "Struct" (case exact).
bool isFieldOfKind(const UField* field, const char* kind);

} // namespace hv::compiler
