// The game's stub natives take every argument, with its side effects, and give a neutral result.
#include "runtime/natives/GameNativeFixture.h"

#include <string>

namespace hv {
namespace {

using test::Bytecode;
using GameStubs = test::GameNativeFixture;

// Note(text) calls, one per text; 3900 is the fixture's noting native.
Bytecode noted(std::initializer_list<const char*> texts) {
    Bytecode code;
    for (const char* text : texts)
        code.native(3900).stringConst(text).end();
    return code;
}

TEST_F(GameStubs, StubsEvaluateEveryArgumentAndGiveTheirNeutralResult) {
    UObject* self = make("Engine.Actor");
    call(self, 3031, noted({"a", "b"}).end(), nullptr);
    EXPECT_EQ(callWord(self, 3022, noted({"c"}).end()), 0u);
    EXPECT_EQ(callWord(self, 3039, Bytecode().end()), 0u);
    std::string text = "junk";
    call(self, 3035, noted({"d", "e", "f"}).end(), &text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(notes, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));

    // Run as a statement, the code after the call runs next.
    notes.clear();
    runOn(self, Bytecode().native(3025).append(noted({"g"})).end());
    runOn(self, noted({"h"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"g", "h"}));
}

TEST_F(GameStubs, TheIgnoredParameterTakesValuesOfAnySize) {
    UObject* self = make("Engine.Actor");
    const std::string longText(200, 'x');
    call(self, 3016, Bytecode().stringConst(longText).end(), nullptr);
    call(self, 3016, Bytecode().vectorConst(1, 2, 3).end(), nullptr);
    call(self, 3016, noted({"seen"}).end(), nullptr);
    EXPECT_EQ(notes, (std::vector<std::string>{"seen"}));
}

} // namespace
} // namespace hv
