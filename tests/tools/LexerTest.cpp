// The lexer: tokens, constants, comments, limits and positions.

#include "CompilerFixture.h"

#include "compiler/ReservedWords.h"
#include "core/CLocale.h"
#include "core/UEnum.h"

#include <clocale>
#include <string>

namespace hv::test {
namespace {

using compiler::Token;
using compiler::TokenKind;
using compiler::TypeCode;

// Feeds small texts to the compiler and reads them back token by token, checking kind, spelling,
// value, position and error message. All reads after one compile share a single cursor, so the
// order of the calls in a test is part of what it checks. Passing true to next, or to getToken as
// its last argument, turns off the constants that need a sign, a quote or a word such as True;
// these then arrive as plain symbols and identifiers.
class Lexer : public CompilerTest {
protected:
    // The message of the compile error that reading every token of the text gives.
    std::string lexError(std::string_view text) {
        compile(text);
        return errorText([&] {
            Token token;
            // A fresh Token each round carries nothing over from the last one. The loop ends at
            // the end of the text or when an error breaks out of it to errorText.
            while (compiler->getToken(token, nullptr, false))
                token = Token();
        });
    }
};

TEST_F(Lexer, NumbersFollowTheCLibraryConversions) {
    struct Case {
        const char* text;
        TypeCode type;
        // One column serves both types. A double holds every 32-bit integer exactly, so the cast
        // back below loses nothing.
        double value;
        const char* spelling;
    };
    // A point makes the number a Float, whatever its base: 0X1.8 is 1 + 8/16 = 1.5. Without one it
    // is an Int cut to its low 32 bits, so 4294967297, which is 2 to the 32nd plus 1, becomes 1,
    // and 2147483648 turns negative.
    const Case cases[] = {
        {"10", TypeCode::Int, 10, "10"},
        {"1E5", TypeCode::Int, 1, "1E5"},        // no point: decimal, stops at E
        {"1e3", TypeCode::Int, 1, "1E3"},        // upper-cased as collected
        {"0x10", TypeCode::Int, 16, "0X10"},     // automatic base
        {"0x1f", TypeCode::Int, 31, "0X1F"},
        {"010", TypeCode::Int, 10, "010"},       // octal only with an X present
        {"0X1.8", TypeCode::Float, 1.5, "0X1.8"}, // a hexadecimal float
        {"1.5e3", TypeCode::Float, 1500, "1.5E3"},
        {"3.", TypeCode::Float, 3, "3."},
        {"4294967296", TypeCode::Int, 0, "4294967296"}, // truncated to 32 bits, no error
        {"4294967297", TypeCode::Int, 1, "4294967297"},
        {"2147483648", TypeCode::Int, -2147483648.0, "2147483648"},
        {"-5", TypeCode::Int, -5, "-5"},
        {"+7", TypeCode::Int, 7, "+7"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        compile(row.text);
        Token token = next();
        EXPECT_EQ(token.kind, TokenKind::Const);
        ASSERT_EQ(token.type.kind, row.type);
        EXPECT_EQ(token.text, row.spelling);
        if (row.type == TypeCode::Int)
            EXPECT_EQ(token.intValue, static_cast<int32_t>(row.value));
        else
            EXPECT_EQ(token.floatValue, static_cast<float>(row.value));
        // Nothing may be left over: the E5 of 1E5 belongs to the token although the conversion
        // stopped before it, and must not come back as a word.
        EXPECT_FALSE(compiler->getToken(token, nullptr, false));
    }
}

TEST_F(Lexer, ASignStartsANumberOnlyWhereConstantsMayStand) {
    compile("-5 -5 a-1");
    Token minus = next(true);
    EXPECT_EQ(minus.kind, TokenKind::Symbol);
    EXPECT_EQ(minus.text, "-");
    // Only the sign depends on the flag. A number without one is a constant even when constants
    // are turned off.
    EXPECT_EQ(next(true).intValue, 5);
    Token signedFive = next();
    EXPECT_EQ(signedFive.kind, TokenKind::Const);
    EXPECT_EQ(signedFive.intValue, -5);
    // The operator loop reads with noConsts: a - 1, not a and -1.
    EXPECT_EQ(next(true).text, "a");
    EXPECT_EQ(next(true).text, "-");
    EXPECT_EQ(next().intValue, 1);
}

TEST_F(Lexer, NumbersIgnoreACommaDecimalLocale) {
    const char* found = nullptr;
    // Systems spell locale names differently, and setlocale returns null for one that is not
    // installed, so the first that works is taken.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    }
    if (!found)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // In such a locale the C library's own conversion would stop at the point and read 1.5 as 1.
    compile("1.5 2.25");
    Token first = next();
    Token second = next();
    // The locale belongs to the whole process. Both numbers are read before this line, while the
    // comma still applies, and it is put back before the checks so that later tests do not inherit
    // it.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(first.floatValue, 1.5f);
    EXPECT_EQ(second.floatValue, 2.25f);
}

TEST_F(Lexer, CommentsNestAndAreSwallowedInsideWords) {
    // The comment between a and b does not end the word. The second comment goes to depth two and
    // back, so the first closing mark leaves it open and "still one" is skipped too.
    compile("a/* x */b /* one /* two */ still one */ c // d /* not opened\n e");
    EXPECT_EQ(next().text, "ab");
    EXPECT_EQ(next().text, "c");
    Token e = next();
    EXPECT_EQ(e.text, "e");
    // Reaching e at all shows that the opening mark inside the line comment did not count.
    EXPECT_EQ(e.startLine, 2);
    Token end;
    EXPECT_FALSE(compiler->getToken(end, nullptr, false));
}

TEST_F(Lexer, LineCommentsEndAtLineFeedCarriageReturnOrNul) {
    struct Case {
        std::string text;
        const char* first;
    };
    // The row with the NUL gives its length of 6, since a string built from the bare literal would
    // end at the NUL and lose the y.
    const Case cases[] = {
        {"// x\ry", "y"},
        {"// x\ny", "y"},
        {std::string("// x\0y", 6), "y"}, // the NUL belongs to the comment
        {"// x /* y\nz", "z"},          // no block comment opens inside
    };
    for (const Case& row : cases) {
        compile(row.text);
        EXPECT_EQ(next().text, row.first);
    }
}

TEST_F(Lexer, Errors) {
    // Each of these is one character over its limit, not counting the quotes.
    // LimitsAcceptTheLongestAllowed covers the other side of each border.
    const std::string longWord(65, 'a');
    const std::string longNumber(65, '1');
    const std::string longName = "'" + std::string(65, 'n') + "'";
    const std::string longString = "\"" + std::string(256, 's') + "\"";
    struct Case {
        std::string text;
        const char* message;
    };
    // A NUL ends the script even where a closing comment mark follows it. A backslash does not
    // carry a string over a line end. A rotation component may be written with a point but must be
    // whole, so 0.5 is refused as missing.
    const Case cases[] = {
        {"a */ b", "Unexpected '*/' outside of comment"},
        {"a*/b", "Unexpected '*/' outside of comment"}, // a multiplication directly followed by a slash
        {"a /* open", "End of script encountered inside comment"},
        {std::string("/* x\0 */", 8), "End of script encountered inside comment"},
        {longWord, "Identifer length exceeds maximum of 64"},
        {longNumber, "Number length exceeds maximum of 64"},
        {longName, "Name length exceeds maximum of 64"},
        {"'a-b'", "Illegal character in name"},
        {"'open", "Illegal character in name"},
        {longString, "String constant exceeds maximum of 255 characters"},
        {"\"open", "Unterminated string constant"},
        {"\"line\nend\"", "Unterminated string constant"},
        {"\"escaped end\\\n\"", "Unterminated string constant"},
        {"vect(1,2)", "Missing ',' in vector"},
        {"vect(1,2,3", "Missing ')' in vector"},
        {"vect(x,2,3)", "Missing X component of vector"},
        {"rot(0,0.5,0)", "Missing Yaw component of rotation"},
        {"rot(0,0,0", "Missing ')' in rotation"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(lexError(row.text), row.message);
    }
}

TEST_F(Lexer, LimitsAcceptTheLongestAllowed) {
    const std::string word(64, 'a');
    const std::string number(64, '1');
    const std::string name(64, 'n');
    const std::string string(255, 's');
    compile(word + " " + number + " '" + name + "' \"" + string + "\"");
    EXPECT_EQ(next().text, word);
    // Sixty-four ones are far too many for an Int, so only the spelling is compared.
    EXPECT_EQ(next().text, number);
    EXPECT_EQ(next().nameValue.str(), name);
    EXPECT_EQ(next().stringValue, string);
}

TEST_F(Lexer, NamesAndStrings) {
    compile("'Hello World' '' \"a\\\"b\\nc\" \"caf\xe9\"");
    Token name = next();
    EXPECT_EQ(name.type.kind, TypeCode::Name);
    // Names compare without regard to case but keep the spelling they were written with.
    EXPECT_EQ(name.nameValue, Name("hello world"));
    EXPECT_EQ(name.nameValue.str(), "Hello World");
    EXPECT_TRUE(next().nameValue.isNone());
    Token escaped = next();
    EXPECT_EQ(escaped.type.kind, TypeCode::Str);
    // A backslash only takes the next character as it stands: an escaped quote does not end the
    // string, and \n gives the letter n, not a line feed.
    EXPECT_EQ(escaped.stringValue, "a\"bnc");
    EXPECT_EQ(next().stringValue, "caf\xe9");
}

TEST_F(Lexer, AQuoteIsASymbolWhereOnlyWordsAreWanted) {
    compile("'x'");
    Token quote = next(true);
    EXPECT_EQ(quote.kind, TokenKind::Symbol);
    EXPECT_EQ(quote.text, "'");
}

TEST_F(Lexer, Symbols) {
    // The longest symbol wins, so >>> is not split. There is no >>= symbol, so the last three
    // characters come back as two tokens. Form feed, 0x1A and 0xC8 are not skipped as blanks but
    // are symbols of one character.
    compile(">>> >> >= > < << <= != ~= ** *= /= && || ^^ == ++ += -- -= ! # $ \f \x1a \xc8 >>=");
    for (const char* expected : {">>>", ">>", ">=", ">", "<", "<<", "<=", "!=", "~=", "**", "*=", "/=", "&&",
                                 "||", "^^", "==", "++", "+=", "--", "-=", "!", "#", "$", "\f", "\x1a",
                                 "\xc8", ">>", "="}) {
        Token token = next(true);
        EXPECT_EQ(token.kind, TokenKind::Symbol) << expected;
        EXPECT_EQ(token.text, expected);
    }
}

TEST_F(Lexer, TheEndStaysTheEnd) {
    for (std::string text : {std::string("x "), std::string("x // c"), std::string("x\0y", 3)}) {
        compile(text);
        EXPECT_EQ(next().text, "x");
        Token token;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(compiler->getToken(token, nullptr, false));
            // Repeated reads do not move past the end. For the text with a NUL the end is the NUL
            // itself at position 1, so the y behind it is never reached.
            EXPECT_EQ(compiler->position, text[1] == '\0' ? 1 : static_cast<int32_t>(text.size()));
        }
    }
}

TEST_F(Lexer, PositionsLinesAndUngetting) {
    compile("one\n  /* c\n */two\nthree");
    Token one = next();
    EXPECT_EQ(one.startPosition, 0);
    EXPECT_EQ(one.startLine, 1);
    Token two = next(true); // without constants: no lookahead for an object constant's quote
    EXPECT_EQ(two.text, "two");
    // Position 6 is the opening of the comment: "one" and its line feed take 0 to 3 and two blanks
    // 4 and 5.
    EXPECT_EQ(two.startPosition, 6); // the comment in front of it belongs to its start
    EXPECT_EQ(two.startLine, 2);
    EXPECT_EQ(compiler->line, 3);
    compiler->ungetToken(two);
    // Ungetting goes back to the token's start, in front of the comment, so the next read passes
    // the comment again and has to count its line once more.
    EXPECT_EQ(compiler->line, 2);
    EXPECT_EQ(next(true).text, "two");
    compiler::ScriptPosition saved = compiler->saveScriptPosition();
    EXPECT_EQ(next(true).text, "three");
    EXPECT_EQ(compiler->line, 4);
    compiler->restoreScriptPosition(saved, false, true);
    EXPECT_EQ(compiler->line, 3);
    EXPECT_EQ(next().text, "three");
}

TEST_F(Lexer, WordConstants) {
    compile("vect(1, 2.5, -3) rot(0, 16384.0, -1) vect True false NONE ArrayCount");
    Token vector = next();
    EXPECT_EQ(vector.kind, TokenKind::Const);
    EXPECT_TRUE(vector.type.isVector());
    EXPECT_EQ(vector.type.object, vectorStruct);
    EXPECT_EQ(vector.vectorValue, (std::array<float, 3>{1, 2.5f, -3}));
    Token rotator = next();
    EXPECT_TRUE(rotator.type.isRotator());
    // A rotation holds integers; 16384.0 is accepted because nothing follows its point but zero.
    EXPECT_EQ(rotator.rotatorValue, (std::array<int32_t, 3>{0, 16384, -1}));
    // Only an opening bracket after vect makes it a vector constant. Here True follows, so it
    // stays a word.
    Token plain = next();
    EXPECT_EQ(plain.kind, TokenKind::Identifier);
    EXPECT_EQ(plain.name, compiler::keyword(compiler::Keyword::Vect));
    Token yes = next();
    EXPECT_EQ(yes.type.kind, TypeCode::Bool);
    EXPECT_EQ(yes.boolValue, 1);
    Token no = next();
    EXPECT_EQ(no.type.kind, TypeCode::Bool);
    EXPECT_EQ(no.boolValue, 0);
    Token none = next();
    EXPECT_EQ(none.type.kind, TypeCode::Object);
    EXPECT_EQ(none.objectValue, nullptr);
    // None belongs to no class, so its type names none either.
    EXPECT_EQ(none.type.object, nullptr);
    compile("True None");
    EXPECT_EQ(next(true).kind, TokenKind::Identifier);
    EXPECT_EQ(next(true).kind, TokenKind::Identifier);
}

TEST_F(Lexer, EnumeratorsWithAnEnumHint) {
    auto* colours = makeObject<UEnum>("EColour", thingClass);
    colours->names = {Name("Red"), Name("Green"), Name("Blue")};
    compiler::PropertyType hint = compiler::makeByteType(colours);
    compile("blue Purple Green");
    Token blue = next(false, &hint);
    EXPECT_EQ(blue.kind, TokenKind::Const);
    EXPECT_EQ(blue.type.kind, TypeCode::Byte);
    EXPECT_EQ(blue.type.object, colours);
    // The value is the enumerator's place in the list, counted from 0 and found without regard to
    // case: Blue is entry 2.
    EXPECT_EQ(blue.byteValue, 2);
    Name("Purple");
    // Purple is not in the hinted enum and stays a word. Green is, but the next read turns
    // constants off and that wins over the hint.
    EXPECT_EQ(next(false, &hint).kind, TokenKind::Identifier);
    EXPECT_EQ(next(true, &hint).kind, TokenKind::Identifier);
}

TEST_F(Lexer, ObjectConstants) {
    UClass* textureClass = ClassBuilder("Texture", objectClass, test::package("Engine")).build();
    UClass* actorClass = ClassBuilder("Actor", objectClass, test::package("Engine")).build();
    UClass* pawnClass = ClassBuilder("Pawn", actorClass).build();
    UObject* group = makeObject("Walls", test::package("Tex"));
    UObject* wall = makeObject("Brick", group, textureClass);

    // The path runs from package through group to object, which is why Brick was made inside Walls
    // and Walls inside Tex.
    compile("Texture'Tex.Walls.Brick' Class'Test.Thing' Pawn'x'");
    Token texture = next();
    EXPECT_EQ(texture.kind, TokenKind::Const);
    EXPECT_EQ(texture.objectValue, wall);
    EXPECT_EQ(texture.type.object, textureClass);
    EXPECT_EQ(texture.type.metaClass, nullptr);
    Token cls = next();
    EXPECT_EQ(cls.objectValue, thingClass);
    // A class constant also records the class it names as metaClass, which the texture constant
    // above leaves null.
    EXPECT_EQ(cls.type.metaClass, thingClass);
    // An actor class is no object constant: the quote stays.
    Token pawn = next();
    EXPECT_EQ(pawn.kind, TokenKind::Identifier);
    EXPECT_EQ(pawn.text, "Pawn");
    EXPECT_EQ(next(true).text, "'");
    (void)pawnClass;

    EXPECT_EQ(lexError("Texture'Tex.Walls.Stone'"), "Can't find Texture 'Tex.Walls.Stone'");
    EXPECT_EQ(lexError("Texture'Tex.Walls.Brick"), "Missing single quote after Texture name");
    // The 3 after the point is a number, so the path breaks off before any lookup is tried.
    EXPECT_EQ(lexError("Texture'Tex.3'"), "Missing Texture name");
}

TEST_F(Lexer, ConstantNumbersForDeclarations) {
    compile("7 2.0 2.5 4294967296.0 x");
    int32_t value = 0;
    EXPECT_TRUE(compiler->getConstInt(&value, nullptr));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(compiler->getConstInt(&value, nullptr));
    EXPECT_EQ(value, 2);
    // A failed read leaves 2.5 in place, and getConstFloat picks it up next.
    EXPECT_FALSE(compiler->getConstInt(&value, nullptr)); // not a whole number: ungotten
    float real = 0;
    EXPECT_TRUE(compiler->getConstFloat(&real));
    EXPECT_EQ(real, 2.5f);
    // 4294967296.0 is whole but too large for 32 bits. It is refused here, unlike the same number
    // without a point, which wraps to 0. The error leaves it unread, as the next line shows by
    // reading it as a float.
    EXPECT_EQ(errorText([&] { compiler->getConstInt(&value, "'ArraySize'"); }),
              "'ArraySize': Missing constant integer");
    EXPECT_TRUE(compiler->getConstFloat(&real));
    EXPECT_FALSE(compiler->getConstFloat(&real));
    EXPECT_EQ(next().text, "x");
}

TEST_F(Lexer, MatchingAndRequiring) {
    compile("( Name x");
    EXPECT_TRUE(compiler->peekSymbol("("));
    // Neither a failed match nor the failed requireSymbol after it consumes the bracket, which is
    // still there for the call that wants it.
    EXPECT_FALSE(compiler->matchSymbol(")"));
    EXPECT_EQ(errorText([&] { compiler->requireSymbol(";", "'Foo'"); }), "Missing ';' in 'Foo'");
    compiler->requireSymbol("(", "'Foo'");
    EXPECT_TRUE(compiler->peekIdentifier(Name("name")));
    EXPECT_EQ(errorText([&] { compiler->requireName(Name("Default"), "'Bar'"); }), "Missing 'Default' in 'Bar'");
    EXPECT_TRUE(compiler->matchName(compiler::keyword(compiler::Keyword::Name)));
    Token x;
    // A token of the wrong sort is handed back, so getIdentifier can still read the x.
    EXPECT_FALSE(compiler->getSymbol(x));
    EXPECT_TRUE(compiler->getIdentifier(x, true));
    EXPECT_EQ(x.text, "x");
}

TEST_F(Lexer, DirectiveLines) {
    compile("  TEXTURE IMPORT NAME=Wall \t// note\nnext /* c */");
    Token line;
    EXPECT_TRUE(compiler->readDirectiveLine(line));
    EXPECT_EQ(line.type.kind, TypeCode::Str);
    // The blanks at both ends and the line comment are cut off, while the case and the inner
    // blanks stay.
    EXPECT_EQ(line.stringValue, "TEXTURE IMPORT NAME=Wall");
    EXPECT_EQ(next().text, "next");
    // Only a block comment is left on this line, which does not count as a directive.
    EXPECT_FALSE(compiler->readDirectiveLine(line));
    compile(std::string(256, 'x'));
    EXPECT_EQ(errorText([&] { compiler->readDirectiveLine(line); }),
              "Directive line exceeds maximum of 255 characters");
}

} // namespace
} // namespace hv::test
