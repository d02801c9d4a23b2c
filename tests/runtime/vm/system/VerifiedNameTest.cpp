// Name constants run verified: they give the checked way's name, and a name table cut back below a constant
// after its code was verified gives None on both ways.

#include "BothWaysTest.h"

#include "core/NameTableTrim.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"

#include <cstdint>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t nameEqual = 254;

class VerifiedName : public BothWaysTest {
protected:
    // int Names(int N) { if (Fresh == 'None') return 1; return 2; }, Fresh a name made for the test.
    UFunction* build(Name fresh) {
        declareNative(nameEqual, K::Bool);
        FunctionBuilder builder(thingClass, "Names");
        builder.param(K::Int, "N").returns(K::Int);
        UFunction* names = builder.build();
        Bytecode code;
        code.op(token::JumpIfNot);
        const size_t otherwise = code.hole();
        code.native(nameEqual);
        freshAt = code.here();
        code.nameConst(fresh).nameConst(Name()).end();
        code.op(token::Return).intConst(1);
        code.patch(otherwise, static_cast<uint16_t>(code.here()));
        code.op(token::Return).intConst(2);
        names->code = code.bytes();
        return names;
    }

    Outcome both(UFunction* function) {
        const Outcome checked = runCall(function, 0, false);
        const Outcome verified = runCall(function, 0, true);
        EXPECT_EQ(verified, checked);
        return verified;
    }

    size_t freshAt = 0;
};

TEST_F(VerifiedName, NameConstantsGiveTheCheckedNames) {
    const size_t mark = Name::tableSize();
    UFunction* names = build(Name("FreshNameOfTheVerifiedTest"));
    EXPECT_EQ(both(names).value, 2);
    const PreparedCode* prepared = vm::preparedCode(names);
    ASSERT_TRUE(prepared && prepared->verified);
    EXPECT_EQ(prepared->verified->ops[freshAt].run, verified::nameConstant);

    // The name is gone from the table: its index reads as None, on the verified way as well.
    trimNameTable(mark);
    EXPECT_EQ(both(names).value, 1);
}

} // namespace
} // namespace hv::test
