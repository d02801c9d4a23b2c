// Function, event and operator heads: flags, parameters, operator names and overrides.

#include "DeclarationFixture.h"

#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"

namespace hv::test {
namespace {

using Functions = DeclarationTest;

// Parses function, event and operator heads from short script texts and checks the function
// objects that result. parseBody and parseClass return the error message, empty on success, so a
// text that must parse is asserted against an empty string before its functions are looked up. The
// override tests parse the parent class first and then a child, since a child's function is linked
// through superField to one that must already exist.
TEST_F(Functions, HeadsGiveFlagsParametersAndReturnValues) {
    ASSERT_EQ(parseBody("function Foo();\n"
                        "function int Bar(int A, optional float B, optional out string C) {\n}\n"
                        "native(130) final simulated function Nat();\n"
                        "static singular exec event Ev(int A =, int B =);\n"),
              "");
    UFunction* foo = function(thingClass, "Foo");
    ASSERT_NE(foo, nullptr);
    EXPECT_EQ(foo->functionFlags, 0u);
    EXPECT_EQ(foo->children, nullptr);

    UFunction* bar = function(thingClass, "Bar");
    // Bar is the one head here with a body, and the one whose flags hold 0x2.
    EXPECT_EQ(bar->functionFlags, 0x2u);
    // Parameters stay in declaration order and the return value follows them as a property of its
    // own.
    EXPECT_EQ(fieldNames(bar), (std::vector<std::string>{"A", "B", "C", "ReturnValue"}));
    // Every parameter has 0x80 and its specifiers add to that: optional gives B 0x80 + 0x10 =
    // 0x90. The return value carries 0x80 as well, so that bit alone does not tell it from a
    // parameter.
    EXPECT_EQ(property(bar, "A")->propertyFlags, 0x80u);
    EXPECT_EQ(property(bar, "B")->propertyFlags, 0x90u);
    EXPECT_EQ(property(bar, "C")->propertyFlags, 0x400190u);
    EXPECT_EQ(property(bar, "ReturnValue")->propertyFlags, 0x580u);
    EXPECT_EQ(property(bar, "ReturnValue")->objectClass->name.str(), "IntProperty");

    UFunction* nat = function(thingClass, "Nat");
    // One bit for each specifier: 0x1 for final, 0x100 for simulated and 0x400 for native make
    // 0x501. The number in brackets goes to nativeIndex instead.
    EXPECT_EQ(nat->functionFlags, 0x501u);
    EXPECT_EQ(nat->nativeIndex, 130);

    UFunction* ev = function(thingClass, "Ev");
    // Four words give four bits: 0x2000 + 0x800 + 0x200 + 0x20 = 0x2A20.
    EXPECT_EQ(ev->functionFlags, 0x2A20u);
    // A bare equals sign after the name makes a parameter optional, with the same 0x90 as the
    // written specifier gives B of Bar.
    EXPECT_EQ(property(ev, "A")->propertyFlags, 0x90u);
    EXPECT_EQ(property(ev, "B")->propertyFlags, 0x90u);
    // The functions of a class are listed newest first, the reverse of the order of parameters
    // within a function.
    EXPECT_EQ(fieldNames(thingClass), (std::vector<std::string>{"Ev", "Nat", "Bar", "Foo"}));
}

TEST_F(Functions, OperatorsAreNamedFromTheirSymbolAndParameterTypes) {
    ASSERT_EQ(parseBody("struct Pair { var int L, R; };\n"
                        "native(129) final operator(20) int + (int A, int B);\n"
                        "final preoperator int - (int A);\n"
                        "final postoperator int ++ (out int A);\n"
                        "final operator(40) Object $ (Object A, Pair B);\n"
                        "native final operator(30) bool && (bool A, skip bool B);\n"),
              "");
    // The object name joins the word of each symbol character, an underscore and the parameter
    // types, so + on two ints becomes Add_IntInt. A prefix operator puts Pre before its type,
    // which keeps it apart from a binary one, and a struct parameter adds the struct's own name,
    // as in ObjectPair. The symbol itself survives in declaredName.
    UFunction* add = function(thingClass, "Add_IntInt");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->declaredName.str(), "+");
    EXPECT_EQ(add->operatorPrecedence, 20);
    EXPECT_EQ(add->nativeIndex, 129);
    EXPECT_EQ(add->functionFlags, 0x1401u);
    UFunction* negate = function(thingClass, "Subtract_PreInt");
    ASSERT_NE(negate, nullptr);
    EXPECT_EQ(negate->functionFlags, 0x1011u);
    // Only the operator form takes a precedence in brackets; a prefix operator keeps 0.
    EXPECT_EQ(negate->operatorPrecedence, 0);
    ASSERT_NE(function(thingClass, "AddAdd_Int"), nullptr);
    EXPECT_EQ(function(thingClass, "AddAdd_Int")->declaredName.str(), "++");
    EXPECT_NE(function(thingClass, "Concat_ObjectPair"), nullptr);
    UFunction* both = function(thingClass, "AndAnd_BoolBool");
    ASSERT_NE(both, nullptr);
    // The skip specifier adds 0x200 to the parameter's 0x80.
    EXPECT_EQ(property(both, "B")->propertyFlags, 0x280u);
}

// Written apart from the compiler's table: the word of each code from 0x20 to 0x7F.
TEST_F(Functions, EveryCharacterOfTheTableHasItsWord) {
    const char* const words[96] = {
        "Spc", "Not", "DoubleQuote", "Pound", "Concat", "Percent", "And", "SingleQuote",     // 20-27
        "OpenParen", "CloseParen", "Multiply", "Add", "Comma", "Subtract", "Dot", "Divide",   // 28-2F
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",                                    // 30-39
        "Colon", "Semicolon", "Less", "Equal", "Greater", "Question", "At",                  // 3A-40
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",                     // 41-4D
        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",                     // 4E-5A
        "OpenBracket", "Backslash", "CloseBracket", "Xor", "_", "Not",                       // 5B-60
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",                     // 61-6D
        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",                     // 6E-7A
        "OpenBrace", "Or", "CloseBrace", "Complement", "Or",                                 // 7B-7F
    };
    // Entry 0 belongs to code 0x20, so 'A' (0x41) is entry 33. The array size is fixed: a list
    // with too few words would still compile and end in null pointers.
    for (int code = 0x20; code <= 0x7F; ++code)
        EXPECT_EQ(compiler::operatorCharacterWord(static_cast<char>(code)), words[code - 0x20]) << code;
    // The codes just outside the table give an empty word. Where char is signed, '\x80' is
    // negative, so a check of the upper bound alone would let it through.
    EXPECT_EQ(compiler::operatorCharacterWord('\x1F'), "");
    EXPECT_EQ(compiler::operatorCharacterWord('\x80'), "");
    // Without parameter types there is no underscore and no suffix.
    EXPECT_EQ(compiler::operatorObjectName("<=", false, {}), "LessEqual");
    EXPECT_EQ(compiler::operatorObjectName("~=", false,
                                           {compiler::makeType(compiler::TypeCode::Str),
                                            compiler::makeType(compiler::TypeCode::Name)}),
              "ComplementEqual_StrName");
}

TEST_F(Functions, SixteenPropertiesAtMost) {
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += (i ? ", int P" : "int P") + std::to_string(i);
    // The limit counts properties, not just parameters: sixteen parameters fit, but a return value
    // beside them makes seventeen.
    EXPECT_EQ(parseBody("function Foo(" + sixteen + ");"), "");
    EXPECT_EQ(compiler::countParameters(function(thingClass, "Foo")), 16);
    EXPECT_EQ(parseBody("function int Foo(" + sixteen + ");"), "'Foo': too many parameters");
}

TEST_F(Functions, OverridesFindTheParentFunction) {
    ASSERT_EQ(parseBody("function int Foo(int A);\n"
                        "exec function Cmd();\n"
                        "function Plain(int A);\n"
                        "final operator(20) int * (int A, int B);\n"
                        "state Walking { function Plain(int A); }\n"),
              "");
    UClass* childClass = makeChild();
    ASSERT_EQ(parseClass(childClass, "class Child expands Thing;\n"
                                     "simulated function int Foo(int A);\n"
                                     "function Cmd();\n"
                                     "final operator(20) float * (float A, float B);\n"
                                     "state Walking { simulated function Plain(int A); }\n"),
              "");
    // The child adds simulated to Foo and drops exec from Cmd, and both still link to the parent.
    // Those two specifiers may differ in an override; static and final may not, as the error cases
    // show.
    EXPECT_EQ(function(childClass, "Foo")->superField, function(thingClass, "Foo"));
    EXPECT_EQ(function(childClass, "Cmd")->superField, function(thingClass, "Cmd"));
    // An operator of other types is an overload, not an override.
    EXPECT_EQ(function(childClass, "Multiply_FloatFloat")->superField, nullptr);
    auto* walking = dynamic_cast<UStruct*>(child(childClass, "Walking"));
    ASSERT_NE(walking, nullptr);
    EXPECT_EQ(walking->superField, child(thingClass, "Walking"));
    auto* parentWalking = dynamic_cast<UStruct*>(child(thingClass, "Walking"));
    // The class Thing has a Plain too, but the function of the parent's state of the same name is
    // found first.
    EXPECT_EQ(function(walking, "Plain")->superField, function(parentWalking, "Plain"));
    // A state's function overrides the class's.
    EXPECT_EQ(function(parentWalking, "Plain")->superField, function(thingClass, "Plain"));
}

TEST_F(Functions, OverrideErrors) {
    const char* parent = "function int Foo(int A);\n"
                         "final function Fin();\n"
                         "final operator(20) int * (int A, int B);\n";
    struct Case {
        const char* declaration;
        const char* message;
        int32_t line;
    };
    // The parameters are judged before the return type: the first row differs in both and gets the
    // general message, while the second differs only in its return type and gets the specific one.
    // Leaving the return value out altogether, as in the fourth row, counts as a different head.
    const Case cases[] = {
        {"function Foo(float A);", "Redefinition of 'function Foo' differs from original", 2},
        {"function float Foo(int A);", "Redefinition of function Foo differs only by return type", 2},
        {"function int Foo(int A, int B);", "Redefinition of 'function Foo' differs from original", 2},
        {"function Foo(int A);", "Redefinition of 'function Foo' differs from original", 2},
        {"static function int Foo(int A);", "Function 'Foo' specifiers differ from original", 2},
        {"function Fin();", "Function 'Fin' specifiers differ from original", 2},
        // Reported where the specifiers ended, not where the head ended.
        {"final function\n\nFin();", "Fin: Can't override a 'final' function", 2},
        {"final operator(30) int * (int A, int B);", "Overloaded operator differs in precedence", 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.declaration);
        // Each row parses the parent again and takes its child from makeChild, because the parse
        // before it was meant to stop on an error part of the way through.
        ASSERT_EQ(parseBody(parent), "");
        UClass* childClass = makeChild();
        EXPECT_EQ(parseClass(childClass, "class Child expands Thing;\n" + std::string(row.declaration)), row.message);
        EXPECT_EQ(errorLine, row.line);
    }
}

} // namespace
} // namespace hv::test
