// The messages of the expression and statement compiler, with the line they are reported on.

#include "CodeFixture.h"

namespace hv::test {
namespace {

using CodeErrors = CodeTest;

// Each row is a full compile of class Thing with the standard operators in front. The fixture sets
// errorLine only when a compile fails, so for a row that compiles the line check would see the
// value of an earlier row; the message check fails for such a row as well.
TEST_F(CodeErrors, MessagesAndLines) {
    struct Case {
        const char* body;
        const char* message;
    };
    // Operator messages tell which side failed: in A + 'N' only the right operand has no fitting
    // operator, in N + N both lack one, and 5 += 1 fails on the left because += needs a variable
    // there. Names appear in the compiler's spelling and not the source's, so INT() is reported as
    // 'Int' and case as 'Case'. Parameter numbers count from 1.
    const Case cases[] = {
        {"static function F() { local int A;\n A; }", "';': Expression has no effect"},
        {"static function F() {\n 5; }", "';': Expression has no effect"},
        {"static function F() {\n 5 = 3; }", "'=': Left value is not a variable"},
        {"static function F() {\n 5 += 1; }", "Left type is incompatible with '+='"},
        {"static function F() { local int A;\n A = A + 'N'; }", "Right type is incompatible with '+'"},
        {"static function F() { local name N;\n N = N + N; }", "Types are incompatible with '+'"},
        {"static function F() { local int A;\n A = A + ; }", "Bad or missing expression after '+'"},
        {"static function F() { local int A; local name N;\n A = N; }", "Type mismatch in '='"},
        {"static function F() { local int A, B;\n A = 1 B = 2; }", "Missing ';' before 'B'"},
        {"static function F() { local int A[4];\n switch (A) { } }", "Can't switch on arrays"},
        {"static function F() { local int A[4];\n A[2 ; }", "A is an array; expecting ']'"},
        {"static function F() { local int A[4];\n A[] = 1; }", "Bad or missing expression in array index"},
        {"static function F() {\n case 1: }", "'Case' is not allowed here"},
        {"static function F() { local int A;\n A = int(A); }", "No need to cast 'Int' to itself"},
        {"static function F() { local string S; local name N;\n N = name(S); }", "Can't convert 'Str' to 'Name'"},
        {"static function F() { local int A;\n A = INT(); }", "'Int' conversion: Bad or missing expression"},
        {"static function F() {\n goto None; }", "Invalid label 'None'"},
        {"static function F() {\n goto Nowhere; }", "Label 'Nowhere' not found in this block of code"},
        {"static function F() {\n L: L: }", "Duplicate label 'L'"},
        {"static function G() {}\nstatic function F() {\n foreach G() { } }", "'ForEach': An iterator expression is required"},
        {"static function F() {\n self; }", "'self' is not allowed here"},
        {"static function int G(int A, int B) { return A; }\nstatic function F() {\n G([B] 1); }",
         "Call to 'G': Required parameter A skipped"},
        {"static function int G(int A, optional int B) { return A; }\nstatic function F() {\n G(1, [X] 2); }",
         "Call to 'G': Named parameter X not found"},
        {"static function int G(int A) { return A; }\nstatic function F() {\n G(1, 2); }",
         "Call to 'G': Bad ',' or missing ')'"},
        {"static function int G(int A) { return A; }\nstatic function F() {\n G(,); }",
         "Call to 'G': bad or missing parameter 1"},
        {"static function int G(out int A) { return A; }\nstatic function F() {\n G(3); }",
         "Call to 'G': type mismatch in parameter 1"},
        {"static function int G(int A) { return A; }\nfunction H() {}\nstatic function F() {\n H(); }",
         "Can't call instance functions from within static functions"},
        {"function int H() { return 1; }\nfunction F() { local int A;\n A = static.H(); }",
         "Function 'H' is not static"},
        {"static function F() { local int A;\n A = None.B; }", "Unrecognized member 'B' in class 'None'"},
        {"static function F() {\n super(Thing).Zap(); }", "Unknown Function 'Zap' in 'Class Test.Thing'"},
        {"x = 1;", "Unexpected 'x'"},
    };
    // EXPECT lets the remaining rows run after a failure, and the streamed body tells which row it
    // was.
    for (const Case& row : cases) {
        EXPECT_EQ(compileWithOperators(row.body), row.message) << row.body;
        // Each body puts its faulty statement on its last line.
        int32_t lines = 0;
        for (const char* c = row.body; *c; ++c)
            lines += *c == '\n';
        EXPECT_EQ(errorLine, 1 + operatorLines() + 1 + lines) << row.body;
    }
}

// X is a float and neither operator takes floats, so both candidates need their operands converted
// and end with the same quality, 104. A tie at the best quality is an error; the operator declared
// first doesn't win.
TEST_F(CodeErrors, OverloadTie) {
    // Uses compileThing because the standard declarations include a float + operator, which would
    // match exactly and leave no tie.
    EXPECT_EQ(compileThing("static final operator(20) int + (int A, int B) { return A; }\n"
                           "static final operator(20) byte + (byte A, byte B) { return A; }\n"
                           "static function F() { local float X;\n X = X + X; }"),
              "Operator '+': Can't resolve overload (2 matches of quality 104)");
}

} // namespace
} // namespace hv::test
