// Golden bytecode of expressions and statements, assembled by hand in the compiler's forms.

#include "CodeFixture.h"

#include "core/UFunction.h"
#include "core/UProperty.h"
#include "support/Bytecode.h"

namespace hv::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Expected streams contain the objects and names of this run, so they are assembled from looked-up
// properties and can't be plain constants. Both helpers use the function without a null check,
// which is why the tests first assert that the compile succeeded.
class Golden : public CodeTest {
protected:
    UProperty* param(std::string_view functionName, std::string_view name) {
        return property(thingFunction(functionName), name);
    }
    const Bytes& code(std::string_view functionName) { return thingFunction(functionName)->code; }
};

TEST_F(Golden, OperatorsConversionsAndConstants) {
    ASSERT_EQ(compileThing("struct Pair { var int X, Y; };\nvar int Total;\n" + operatorDeclarations() +
                           "static function int G(int A, float F) { A = A + 2 * 3; return F; }\n"
                                   "static function bool H(bool X, bool Y) { return X && !Y; }\n"
                                   "static function byte K1() { return 254; }\n"
                                   "static function byte K2() { return 255; }\n"
                                   "static function int K3() { return 3.0; }\n"
                                   "static function int K4() { return 3.5; }\n"
                                   "static function float K5(int A) { return A * A; }\n"
                                   "static function bool V(Pair P, Pair Q) { return P == Q && P.Y == 2; }\n"
                                   "static function int C(Thing T) { return T.Total; }\n"
                                   "static function string Str(int A) { return A $ \"x\"; }\n"),
              "");
    UProperty* a = param("G", "A");
    UProperty* f = param("G", "F");
    Bytecode g;
    // Operators are written before their operands. 2 * 3 binds tighter, so its call (0x90) is
    // nested as the second operand of the addition (0x92), and the two 0x16 close first the
    // product and then the sum. The product is not folded into a constant.
    g.op(0x0F).op(0x00).object(a).op(0x92).op(0x00).object(a).op(0x90).op(0x2C).u8(2).op(0x2C).u8(3).op(0x16).op(0x16);
    // Returning the float F from an int function puts the conversion 0x44 in front of the
    // variable. The closing 0x04 0x0B is there even though the body already returns.
    g.op(0x04).op(0x44).op(0x00).object(f).op(0x04).op(0x0B);
    EXPECT_EQ(code("G"), g.bytes());

    // The right operand of && is skippable: 0x18 and its length with the end token.
    Bytecode h;
    // The 9 counts the bytes to skip: 0x81 and 0x2D, the variable token with its 4-byte object,
    // the 0x16 that ends the ! call and the 0x16 that ends the && call.
    h.op(0x04).op(0x82).op(0x2D).op(0x00).object(param("H", "X")).op(0x18).u16(9);
    h.op(0x81).op(0x2D).op(0x00).object(param("H", "Y")).op(0x16).op(0x16).op(0x04).op(0x0B);
    EXPECT_EQ(code("H"), h.bytes());

    EXPECT_EQ(code("K1"), (Bytes{0x04, 0x24, 0xFE, 0x04, 0x0B}));
    // 254 fits the byte constant 0x24, but 255 doesn't take that form: it is written as the int
    // constant 0x2C 0xFF with the conversion 0x3D in front.
    EXPECT_EQ(code("K2"), (Bytes{0x04, 0x3D, 0x2C, 0xFF, 0x04, 0x0B}));
    // 3.0 is whole, so it turns into the int constant 3 at compile time. 3.5 in K4 is not, so it
    // stays a float constant and is converted when the code runs.
    EXPECT_EQ(code("K3"), (Bytes{0x04, 0x2C, 0x03, 0x04, 0x0B}));
    Bytecode k4;
    k4.op(0x04).op(0x44).op(0x1E).f32(3.5f).op(0x04).op(0x0B);
    EXPECT_EQ(code("K4"), k4.bytes());

    // The conversion of the whole expression lands in front of the operator call that computes it.
    UProperty* k5 = param("K5", "A");
    Bytecode five;
    // Both operands are ints, so the int operator 144 is chosen over the float one, and 0x3F
    // converts its result once.
    five.op(0x04).op(0x3F).op(0x90).op(0x00).object(k5).op(0x00).object(k5).op(0x16).op(0x04).op(0x0B);
    EXPECT_EQ(code("K5"), five.bytes());

    // No operator takes two Pairs: a struct comparison. A member of a struct value is 0x36 and the member.
    UStruct* pair = dynamic_cast<UStruct*>(child(thingClass, "Pair"));
    ASSERT_NE(pair, nullptr);
    UProperty* p = param("V", "P");
    Bytecode right;
    // Built separately because its length has to stand in front of it in the stream. It is 15
    // bytes: 1 for 0x9A, 5 for the member, 5 for P, 2 for the constant and two end tokens, the
    // last of which closes the && call.
    right.op(0x9A).op(0x36).object(property(pair, "Y")).op(0x00).object(p).op(0x2C).u8(2).op(0x16).op(0x16);
    Bytecode v;
    v.op(0x04).op(0x82).op(0x32).object(pair).op(0x00).object(p).op(0x00).object(param("V", "Q"));
    v.op(0x18).u16(static_cast<uint16_t>(right.here())).append(right).op(0x04).op(0x0B);
    EXPECT_EQ(code("V"), v.bytes());

    Bytecode c;
    // The 5 is the length of the member expression that follows, one token and a 4-byte object.
    c.op(0x04).op(0x19).op(0x00).object(param("C", "T")).u16(5).u8(4).op(0x01).object(property(thingClass, "Total"));
    c.op(0x04).op(0x0B);
    EXPECT_EQ(code("C"), c.bytes());

    // Coerce parameters take the Int through 0x53.
    Bytecode s;
    // Only A gets the conversion; "x" is a string already and is written as it is.
    s.op(0x04).op(0x70).op(0x53).op(0x00).object(param("Str", "A")).op(0x1F).text("x").op(0x16).op(0x04).op(0x0B);
    EXPECT_EQ(code("Str"), s.bytes());
}

TEST_F(Golden, StatementShapes) {
    ASSERT_EQ(compileWithOperators("static function W(int A) { while (A < 3) A++; }\n"
                                   "static function S(int A) { switch (A) { case 1: A = 2; } }\n"
                                   "static function int Opt(int A, optional int B, optional int C) { return A; }\n"
                                   "static function int UseOpt() { return Opt(1,,3) + Opt(2) + Opt(4, [C] 5); }\n"
                                   "static function string Text(string T) { return T; }\n"
                                   "static function Eat() { Text(\"a\"); }\n"
                                   "native(150) static final function bool NativeLess(int A, int B);\n"
                                   "static function NoBody();\n"
                                   "static function Asserts(int A) {\n"
                                   "  assert(A < 2);\n"
                                   "}\n"),
              "");
    UProperty* w = param("W", "A");
    Bytecode loop;
    // 22 is the offset just behind the loop: the condition takes bytes 3 to 11, A++ bytes 12 to 18
    // and the jump back 19 to 21. That jump goes to 0, so the condition is tested again before
    // every round.
    loop.op(0x07).u16(22).op(0x96).op(0x00).object(w).op(0x2C).u8(3).op(0x16);
    loop.op(0xA5).op(0x00).object(w).op(0x16).op(0x06).u16(0).op(0x04).op(0x0B);
    EXPECT_EQ(code("W"), loop.bytes());

    UProperty* s = param("S", "A");
    Bytecode sw;
    // The case holds the offset of the next one, 19, which is where the body A = 2 ends. The entry
    // found there has 0xFFFF for an offset and closes the list, although the source has no
    // default. The constant 1 is the single token 0x26, while 2 needs a value byte.
    sw.op(0x05).u8(4).op(0x00).object(s).op(0x0A).u16(19).op(0x26);
    sw.op(0x0F).op(0x00).object(s).op(0x2C).u8(2).op(0x0A).u16(0xFFFF).op(0x04).op(0x0B);
    EXPECT_EQ(code("S"), sw.bytes());

    const Name opt = thingFunction("Opt")->name;
    Bytecode calls;
    // Addition groups from the left, so the outer and the inner 0x92 come first, before any call.
    // A left-out argument with another one behind it is marked by 0x0B, as B is in Opt(1,,3) and
    // in Opt(4, [C] 5). Left-out arguments at the end are not written: Opt(2) goes straight to
    // 0x16.
    calls.op(0x04).op(0x92).op(0x92);
    calls.op(0x1B).name(opt).op(0x26).op(0x0B).op(0x2C).u8(3).op(0x16);
    calls.op(0x1B).name(opt).op(0x2C).u8(2).op(0x16).op(0x16);
    calls.op(0x1B).name(opt).op(0x2C).u8(4).op(0x0B).op(0x2C).u8(5).op(0x16).op(0x16);
    calls.op(0x04).op(0x0B);
    EXPECT_EQ(code("UseOpt"), calls.bytes());

    Bytecode eat;
    // The leading 0x0E goes with a call whose string result is not used.
    eat.op(0x0E).op(0x1B).name(thingFunction("Text")->name).op(0x1F).text("a").op(0x16).op(0x04).op(0x0B);
    EXPECT_EQ(code("Eat"), eat.bytes());

    Bytecode native;
    // A native function has no statements; its code lists the parameters, one 0x29 and object
    // each, without the return value. NoBody is not native and gets the plain function end
    // instead.
    native.op(0x29).object(param("NativeLess", "A")).op(0x29).object(param("NativeLess", "B"));
    EXPECT_EQ(code("NativeLess"), native.bytes());
    EXPECT_EQ(code("NoBody"), (Bytes{0x04, 0x0B}));

    // The line of the assert: the class line, the operator lines, then nine lines of this body.
    const auto assertLine = static_cast<uint16_t>(1 + operatorLines() + 10);
    Bytecode asserts;
    // The source line is part of the bytecode, here 1 + 15 + 10 = 26. Adding a function above
    // Asserts changes the expected code.
    asserts.op(0x09).u16(assertLine).op(0x96).op(0x00).object(param("Asserts", "A")).op(0x2C).u8(2).op(0x16);
    asserts.op(0x04).op(0x0B);
    EXPECT_EQ(code("Asserts"), asserts.bytes());
}

} // namespace
} // namespace hv::test
