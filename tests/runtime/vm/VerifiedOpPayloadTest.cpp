#include "vm/fast/VerifiedCode.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// A fused op keeps its operands as it becomes a word tree, a loop statement or GotoState: the verifier
// fills them in before it knows which (a loop statement's step is read from them).
TEST(VerifiedOpPayload, AFusedOpKeepsItsOperandsAsItBecomesAnotherFusedKind) {
    for (const OpPayload kind : {OpPayload::Tree, OpPayload::Test, OpPayload::GotoState}) {
        VerifiedOp op;
        OperatorPayload& operands = op.holdFused();
        operands.operation = 7;
        operands.bSource = LocalWord;
        operands.aWord = 12;
        operands.bWord = -3;
        operands.lvalueOffset = 16;
        operands.intDivisor = 5;
        if (kind == OpPayload::Tree)
            op.holdTree().wordStepCount = 2;
        else if (kind == OpPayload::Test)
            op.holdTest().loopJumps = 2;
        else
            op.holdRoute();
        ASSERT_TRUE(op.holds(kind));
        const VerifiedOp& held = op;
        EXPECT_EQ(held.fused().operation, 7);
        EXPECT_EQ(held.fused().bSource, LocalWord);
        EXPECT_EQ(held.fused().aWord, 12);
        EXPECT_EQ(held.fused().bWord, -3);
        EXPECT_EQ(held.fused().lvalueOffset, 16);
        EXPECT_EQ(held.fused().intDivisor, 5);
        // And holdFused hands back the same operands, not new ones.
        EXPECT_EQ(op.holdFused().aWord, 12);
        EXPECT_TRUE(op.holds(kind));
    }
}

// A payload of another kind begins as new: nothing of the one before shows through it.
TEST(VerifiedOpPayload, APayloadOfAnotherKindBeginsAsNew) {
    VerifiedOp op;
    op.holdFused().lvalueOffset = 40;
    op.holdFused().looseEnd = reinterpret_cast<const uint8_t*>(&op);
    const CallPayload& call = op.holdCall();
    EXPECT_EQ(call.firstArgument, nullptr);
    EXPECT_EQ(call.argumentCount, 0);
    EXPECT_EQ(call.argumentsEnd, nullptr);
    EXPECT_EQ(call.site, nullptr);
    EXPECT_EQ(call.lookupTables, 0u);

    VerifiedOp member;
    member.holdCall().argumentCount = 3;
    const MemberPayload& block = member.holdMember();
    EXPECT_EQ(block.owner, nullptr);
    EXPECT_EQ(block.blockHolder, nullptr);
    EXPECT_EQ(block.blockSeen, 0u);

    VerifiedOp tree;
    tree.holdCall().argumentCount = 3;
    EXPECT_EQ(tree.holdTree().treeNamesOffset, -1);
    EXPECT_EQ(tree.fused().lvalueOffset, -1) << "no operands carried over from a call";
}

} // namespace
} // namespace hv
