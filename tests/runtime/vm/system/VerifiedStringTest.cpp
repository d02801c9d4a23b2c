// String constants run verified when the op's comparison covers their text: short ones, empty ones and a
// short one changed in place give what the checked way gives; a longer one runs the checked way.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"

#include <cstdint>
#include <string>

namespace hv::test {
namespace {

using K = PropertyKind;

class VerifiedString : public BothWaysTest {
protected:
    VerifiedString() {
        declareNative(intAdd, K::Int);
        declareNative(concat, K::Str);
        declareNative(length, K::Int);
        declareNative(find, K::Int);
        // int Texts(int N)
        // {
        //     Label = "abcdefghijklm" $ "";
        //     return Len(Label $ "a text past the comparison") + InStr(Label, "klm");
        // }
        FunctionBuilder builder(thingClass, "Texts");
        texts = builder.param(K::Int, "N").returns(K::Int).build();
        Bytecode code;
        code.let().append(var("Label")).native(concat);
        shortText = code.here();
        code.stringConst("abcdefghijklm");
        emptyText = code.here();
        code.stringConst("").end();
        code.op(token::Return).native(intAdd);
        code.native(length).native(concat).append(var("Label"));
        longText = code.here();
        code.stringConst("a text past the comparison").end().end();
        code.native(find).append(var("Label")).stringConst("klm").end().end();
        texts->code = code.bytes();
    }

    Outcome both() {
        const auto run = [&](bool verified) {
            value<std::string>("Label").clear();
            return runCall(texts, 0, verified);
        };
        const Outcome checked = run(false);
        const Outcome verified = run(true);
        EXPECT_EQ(verified, checked);
        return verified;
    }

    VerifiedHandler opAt(size_t offset) {
        const PreparedCode* prepared = vm::preparedCode(texts);
        return prepared && prepared->verified ? prepared->verified->ops[offset].run : nullptr;
    }

    UFunction* texts = nullptr;
    size_t shortText = 0;
    size_t emptyText = 0;
    size_t longText = 0;
};

TEST_F(VerifiedString, StringConstantsGiveTheCheckedValues) {
    EXPECT_EQ(both().value, 13 + 26 + 10);
    EXPECT_EQ(value<std::string>("Label"), "abcdefghijklm");
    EXPECT_EQ(opAt(shortText), verified::stringConstant);
    EXPECT_EQ(opAt(emptyText), verified::stringConstant);
    EXPECT_EQ(opAt(longText), nullptr);

    // The short text cut in place: its terminator moved before the end its op was verified with, and what
    // followed it read as tokens.
    texts->code[shortText + 4] = 0;
    both();
}

} // namespace
} // namespace hv::test
