// Each refusal of the declaration compiler with its message and the line it is reported on.

#include "DeclarationFixture.h"

namespace hv::test {
namespace {

using DeclarationErrors = DeclarationTest;

struct Case {
    const char* source; // after "class Thing expands Object;" on line 1
    const char* message;
    int32_t line;
};

TEST_F(DeclarationErrors, Table) {
    // The line is where the compiler stood when it gave up, not where the declaration began: in
    // "var\n;" the missing type is noticed at the semicolon, which gives 3. Messages are compared
    // letter for letter, so 'Uses' in some import rows is part of the expected text. The rows that
    // end inside an open function body expect no error, because the statement loop stops at the
    // end of the text without looking at open nests.
    const Case cases[] = {
        // placement and dispatch
        {"function F() { var int A; }", "Instance variables are only allowed at class scope (use 'local'?)", 2},
        {"local int A;", "Local variables are only allowed in functions", 2},
        {"function F() {\n local const int A; }", "Specified type modifiers not allowed here", 3},
        // The parse pass skips a body from its first statement on.
        {"function F() { local int A; A = 1; local int B; }", "", 0},
        {"function F();\nvar int A;", "'Var' is not allowed here", 3},
        {"class Thing expands Object;", "Unexpected 'class'", 2},
        {"private function F();", "Missing 'function'", 2},
        {"simulated auto state S { }", "Missing 'function'", 2},
        {"function F() { function G(); }", "'Function' is not allowed here", 2},
        {"function F() { event G(); }", "", 0},
        {"state S { replication { } }", "'Replication' is not allowed here", 2},
        {"state S { static function F(); }", "Static functions cannot exist in a state", 2},
        {"function F() { enum E { X }; }", "Enums can only be declared in class or struct scope", 2},
        // import
        {"import enum E;", "'Uses': Unrecognized 'enum'", 2},
        {"import struct S;", "'import': Missing 'enum', 'struct', or 'package'", 2},
        {"import package ;", "'import': Missing package, enum, or struct name to import", 2},
        {"function F() { import package P; }", "'Uses' is are only allowed at class scope", 2},
        // variables
        {"var(Cat int A;", "Missing ')' after editable category", 2},
        {"var out int A;", "Specified type modifiers not allowed here", 2},
        {"var array<array<int> > A;", "Arrays within arrays not supported", 2},
        {"var string[] S;", "Variable declaration: Missing string size", 2},
        {"var string[4 S;", "Variable declaration: Missing ']'", 2},
        {"var class<Nothing> C;", "'class': Limitor 'Nothing' is not a class name", 2},
        {"var class<> C;", "'class': Missing class limitor", 2},
        {"var map<int,int> M;", "Map are not supported in QuarnelScript yet", 2},
        {"var bool B[2];", "Bool arrays are not allowed", 2},
        {"var int A(2);", "Use [] for arrays, not ()", 2},
        {"var int A;\nvar float A;", "Variable declaration: 'A' already defined", 3},
        {"var int A[-1];", "Variable declaration A: Bad or missing array size", 2},
        {"var int A[2;", "Variable declaration A: Missing ']'", 2},
        {"var Nothing A;", "Unrecognized type 'Nothing'", 2},
        {"var int ;", "Missing variable name", 2},
        {"var\n;", "Variable declaration: Missing variable type", 3},
        {"var array<int A;", "Missing '>' in 'array'", 2},
        // states
        {"state S { }\nstate S { }", "Duplicate state 'S'", 3},
        {"auto simulated S { }", "Missing 'State'", 2},
        {"state { }", "Missing state name", 2},
        {"state S expands T { }", "'expands': Parent state 'T' not found", 2},
        {"var int T;\nstate S expands T { }", "'state': expecting State, got IntProperty", 3},
        {"state S expands { }", "Missing parent state name", 2},
        {"function S();\nstate S { }", "'state': expecting State, got Function", 3},
        // functions
        {"function Foo Bar();", "Bad function definition", 2},
        {"function ();", "Missing function name", 2},
        {"native(130) function Foo();", "Numbered native functions must be final", 2},
        {"native final function Foo() { }", "Native functions may only be declared, not defined", 2},
        {"latent function Foo();", "Only native functions may use 'Latent'", 2},
        {"iterator function Foo();", "Only native functions may use 'Iterator'", 2},
        {"native( final function Foo();", "Missing native id", 2},
        {"native(2 final function Foo();", "Missing ')' after internal id", 2},
        {"final operator int + (int A, int B);", "Missing '(' and precedence after 'Operator'", 2},
        {"final operator() int + (int A, int B);", "Missing precedence value", 2},
        {"final operator(256) int + (int A, int B);", "Bad precedence value", 2},
        {"final operator(-1) int + (int A, int B);", "Bad precedence value", 2},
        {"final operator(20 int + (int A, int B);", "Missing ')' after operator precedence", 2},
        {"final operator(20) int + (int A);", "operator must have 2 parameters", 2},
        {"final preoperator int - (int A, int B);", "preoperator must have 1 parameters", 2},
        {"final operator(20) + (int A, int B, int C);", "Operator must have a return value", 2},
        {"operator(20) int + (int A, int B);", "Operators must be declared as 'Final'", 2},
        {"final operator(20) int + (int A =, int B);", "Missing ')' in parameter list", 2},
        {"function Foo(int A, optional int B, int C);",
         "After an optional parameters, all other parmeters must be optional", 2},
        {"function Foo(int A =, int B);", "After an optional parameters, all other parmeters must be optional", 2},
        {"function Foo(out bool B);", "Booleans may not be out parameters", 2},
        {"native final operator(20) bool && (skip bool A, bool B);",
         "Only parameter 2 of native operators may be 'Skip'", 2},
        {"function Foo(int A, skip int B);", "Only parameter 2 of native operators may be 'Skip'", 2},
        {"function Foo(config int A);", "Specified type modifiers not allowed here", 2},
        {"function Foo(int A[2]) { }\nfunction Foo();", "'Foo' conflicts with 'Function Test.Thing.Foo'", 3},
        {"var int Foo;\nfunction Foo();", "'Foo' conflicts with 'IntProperty Test.Thing.Foo'", 3},
        {"function int Foo() {", "", 0},
        {"function Foo(int A) {\n", "", 0},
        {"function Foo(int A, int B", "Missing ')' in parameter list", 2},
        {"function Foo() }", "Missing '{' in function", 2},
        // consts, enums, structs
        {"const = 1;", "Missing constant name", 2},
        {"const A = 1;\nconst A = 2;", "const: 'A' already defined", 3},
        {"const A 1;", "Missing '=' in 'const'", 2},
        {"const A = B;", "const A: Value is not constant", 2},
        {"const A =", "const A: Missing value", 2},
        {"enum { X };", "Missing enumeration name", 2},
        {"enum E { X };\nenum E { Y };", "enum: 'E' already defined here", 3},
        {"enum E X };", "Missing '{' in 'Enum'", 2},
        {"enum E { None };", "Enumeration must contain at least one enumerator", 2},
        {"enum E { };", "Enumeration must contain at least one enumerator", 2},
        {"enum E { X,\n X };", "Duplicate enumeration tag X", 3},
        {"enum E { X Y };", "Missing '}' in 'Enum'", 2},
        {"struct { };", "Missing struct name", 2},
        {"struct S { var int A; };\nstruct S { };", "struct: 'S' already defined here", 3},
        {"struct S expands { };", "'struct': Missing parent struct after 'Expands'", 2},
        {"struct S expands Nothing { };", "'expands': Can't find base struct 'Nothing'", 2},
        {"const T = 1;\nstruct S expands T { };", "'expands': expecting Struct, got Const", 3},
        {"var int T;\nstruct S expands T { };", "'expands': expecting Struct, got IntProperty", 3},
        {"struct S { int A; };", "'struct': Expecting 'Var', got 'int'", 2},
        {"struct S { var(Cat) int A; };", "Missing ')' in Editable 'struct' member variable", 2},
        {"struct S { var int A }", "Missing ';' in 'struct'", 2},
        {"struct S { var int A; var float A; };", "Variable declaration: 'A' already defined", 2},
        {"struct S { var out int A; };", "Specified type modifiers not allowed here", 2},
        // ignores
        {"state S { ignores Nothing; }", "'Ignores': 'Nothing' is not a function", 2},
        {"ignores Foo;", "'Ignores': 'Foo' is not a function", 2},
        {"final function Bar();\nstate S { ignores Bar; }", "'Bar': Cannot ignore final functions", 3},
        {"state S { ignores }", "'Ignores': '}' is not a function", 2},
        {"state S { ignores", "'Ignores': Missing probe function name", 2},
        {"function F() { ignores Timer; }", "'Ignores' is not allowed here", 2},
    };
    // All rows compile the same Thing, and the expectations demand that nothing from one row is
    // seen by the next. Several rows declare an enum E, for example, yet it counts as already
    // defined just where the same source declares it twice. A new row can therefore reuse names
    // freely.
    for (const Case& row : cases) {
        // Adds the source text to a failure message, since the assertions below would otherwise
        // not tell which row they belong to.
        SCOPED_TRACE(row.source);
        // parse writes errorLine on an error and leaves it alone on success. Without this reset, a
        // row that parses would be compared with the line left by the row before it.
        errorLine = 0;
        // The message is checked before the line because this call is what sets errorLine.
        EXPECT_EQ(parseBody(row.source), row.message);
        EXPECT_EQ(errorLine, row.line);
    }
}

// These sources go through parse, which adds no header, so no class has been opened when the
// declaration is met. With parseBody the same texts would come after "class Thing expands Object;"
// and the refusal would not be reached.
TEST_F(DeclarationErrors, BeforeTheClassHeader) {
    EXPECT_EQ(parse("var int A;"), "'Var' is not allowed before the Class definition");
    EXPECT_EQ(parse("function F();"), "'Function' is not allowed before the Class definition");
    EXPECT_EQ(parse("enum E { X };"), "'Enum' is not allowed before the Class definition");
    EXPECT_EQ(parse("struct S { };"), "'struct' is not allowed before the Class definition");
    EXPECT_EQ(parse("state S { }"), "'State' is not allowed before the Class definition");
    EXPECT_EQ(parse("import package P;"), "'Uses' is not allowed before the Class definition");
    EXPECT_EQ(parse("ignores Timer;"), "'Ignores' is not allowed before the Class definition");
    // This wording is the one the statement loop builds when the dispatcher does not take a token
    // as a declaration, so event gets no refusal of its own here, unlike function above.
    EXPECT_EQ(parse("event F();"), "Unexpected 'event'");
}

// Checks both sides of the limit with the same list: it passes as it is and fails with one more
// tag.
TEST_F(DeclarationErrors, TheLastEnumeratorIsThe255th) {
    std::string tags;
    // Builds "T0, T1, ..., T254", which is 255 distinct tags. The comma goes in front of each tag
    // but the first, so the list ends cleanly and the second source can append ", T255" as number
    // 256.
    for (int i = 0; i < 255; ++i)
        tags += (i ? ", T" : "T") + std::to_string(i);
    EXPECT_EQ(parseBody("enum E { " + tags + " };"), "");
    EXPECT_EQ(parseBody("enum E { " + tags + ", T255 };"), "Exceeded maximum of 255 enumerators");
}

// Structs and array types read inside one another are bounded, so a hostile source cannot exhaust the stack.
TEST_F(DeclarationErrors, NestingDepthIsBounded) {
    // Produces depth structs inside one another. For a depth of 2 the text is "struct S0 { var int
    // A; struct S1 { }; };". The index in the name keeps the structs distinct, so a duplicate name
    // cannot be the reason for a refusal.
    auto nestedStructs = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "struct S" + std::to_string(i) + (i ? " { " : " { var int A; ");
        // Closes the structs from the inside out. Each closing brace needs its own semicolon,
        // because a struct declaration inside another one is ended like any other.
        for (int i = 0; i < depth; ++i)
            text += i + 1 < depth ? "}; " : "};";
        return text;
    };
    // 64 levels are the deepest nesting accepted and 65 the first refused, so the pair pins the
    // limit exactly. Changing the limit in the compiler means changing both numbers.
    EXPECT_EQ(parseBody(nestedStructs(64)), "");
    EXPECT_EQ(parseBody(nestedStructs(65)), "Declarations nested too deeply");
    std::string arrays = "var ";
    // The brackets are never closed, and they need not be: the depth limit has to end the reading
    // long before the text does. Two nested arrays give "Arrays within arrays not supported" in
    // the table above, so the inner type is read before that refusal, and a long chain reaches the
    // depth limit first.
    for (int i = 0; i < 100000; ++i)
        arrays += "array<";
    EXPECT_EQ(parseBody(arrays + "int A;"), "Declarations nested too deeply");
}

} // namespace
} // namespace hv::test
