// The animation natives read their parameters, optional ones with their defaults, and answer queries.
#include "runtime/world/AnimationFixture.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/animation/ActorAnimation.h"

namespace hv {
namespace {

using namespace offsets::Actor;
using test::Bytecode;
using AnimationNatives = test::AnimationFixture;

// Runs animation natives as bytecode or by direct call on an actor with a test mesh, then compares
// the animation fields, printed as text, with exact values. Later calls build on the state left by
// earlier ones, since a tween may take its speed from the animation before it, so the order within
// a test matters. The last cases advance time through animateActor and also check which notifies
// were sent.
float floatAt(UObject* a, uint64_t offset) { return scriptValueAt<float>(*a, offset); }

TEST_F(AnimationNatives, OptionalParametersTakeTheirDefaults) {
    // LoopAnim('Walk'): rate 1, tween -1 (none out of no sequence), min rate 0.
    UObject* a = makeActor();
    runOn(a, Bytecode().native(260).nameConst(Name("Walk")).end());
    EXPECT_EQ(mainText(a), "9.99999975e-05 1 0 0.899999976 0 1");
    EXPECT_EQ(floatAt(a, AnimMinRate), 0.0f);

    // PlayAnim('Wave', 2,, ): the skipped tween is -1, from the previous rate 1.
    runOn(a, Bytecode().native(259).nameConst(Name("Wave")).floatConst(2).nothing().end());
    // The third number, 1, is the rate LoopAnim left behind, so this run depends on the one before
    // it.
    EXPECT_EQ(mainText(a), "-0.125 4 1 0.875 0 0");
    EXPECT_EQ(scriptValueAt<Name>(*a, AnimSequence), Name("Wave"));
    EXPECT_TRUE(scriptBoolAt(*a, bAnimNotify));

    // PlayBlendAnim('Walk'): slot 0, rate 1, tween -1.
    runOn(a, Bytecode().native(1010).nameConst(Name("Walk")).end());
    // The third number, 4, equals the main rate that PlayAnim has just set.
    EXPECT_EQ(blendText(a, 0), "-0.100000001 1 4 0.899999976");
    EXPECT_EQ(scriptValueAt<Name>(*a, BlendAnimSequence), Name("Walk"));
}

TEST_F(AnimationNatives, QueriesAnswerFromTheMeshAndTheMainChannel) {
    UObject* a = makeActor();
    EXPECT_EQ(callNative(a, 263, Bytecode().nameConst(Name("Wave")).end()), 1u);
    EXPECT_EQ(callNative(a, 263, Bytecode().nameConst(Name("Empty")).end()), 0u);
    EXPECT_EQ(callNative(a, 263, Bytecode().nameConst(Name("Fly")).end()), 0u);
    EXPECT_EQ(callNative(a, 293, Bytecode().nameConst(Name("Wave")).end()), Name("WaveGroup").index());
    // A sequence the mesh lacks gives the index of the empty name, not an error.
    EXPECT_EQ(callNative(a, 293, Bytecode().nameConst(Name("Fly")).end()), Name().index());
    EXPECT_EQ(callNative(a, 282, Bytecode().end()), 0u);

    setAnimation(a, Name("Run"), false, 1, 0, 0);
    setAnimation(a, Name("Walk"), false, 1, 0.5f, 0);
    EXPECT_EQ(callNative(a, 282, Bytecode().end()), 1u) << "tweening";
    // Only the tween rate changes between the two queries, so during a tween it alone settles the
    // answer.
    setScriptValueAt(*a, TweenRate, 0.0f);
    EXPECT_EQ(callNative(a, 282, Bytecode().end()), 0u) << "a tween at rate 0";

    setScriptValueAt<UObject*>(*a, Mesh, nullptr);
    EXPECT_EQ(callNative(a, 263, Bytecode().nameConst(Name("Wave")).end()), 0u);
    EXPECT_EQ(callNative(a, 293, Bytecode().nameConst(Name("Wave")).end()), Name().index());
    // An actor stands in the Mesh field, so the native must check the object's type before reading
    // sequences from it.
    setScriptValueAt<UObject*>(*a, Mesh, a);
    EXPECT_EQ(callNative(a, 263, Bytecode().nameConst(Name("Wave")).end()), 0u) << "not a mesh";
}

TEST_F(AnimationNatives, TweenToSequenceHoldsTheFirstFrame) {
    UObject* a = makeActor();
    // Looping, with a rate and a minimum rate of 2, this leaves values that the tween below has to
    // clear.
    setAnimation(a, Name("Wave"), true, 1, 0, 2);
    runOn(a, Bytecode().native(294).nameConst(Name("Walk")).floatConst(0.5f).end());
    // The frame climbs from −0.1 to 0 in 0.5 seconds, hence the tween rate 0.1 / 0.5 = 0.2; the
    // rate 0 then holds it there.
    EXPECT_EQ(mainText(a), "-0.100000001 0 0.200000003 0 0 0");
    EXPECT_FALSE(scriptBoolAt(*a, bAnimNotify));
    EXPECT_EQ(floatAt(a, AnimMinRate), 0.0f);
    EXPECT_EQ(floatAt(a, OldAnimRate), 0.0f);

    // With no tween time the actor stands on frame 0 at once, and the tween rate is 0 rather than
    // a division by zero.
    runOn(a, Bytecode().native(294).nameConst(Name("Run")).floatConst(0).end());
    EXPECT_EQ(mainText(a), "0 0 0 0 0 0");
    EXPECT_EQ(scriptValueAt<Name>(*a, AnimSequence), Name("Run"));
    animateActor(a, 0.1f);
    EXPECT_EQ(line(mainText(a)), "0 0 0 0 0 0 |") << "held: nothing moves and nothing is sent";
}

TEST_F(AnimationNatives, ANotifyThatDestroysTheActorEndsTheTick) {
    UObject* a = makeActor();
    setAnimation(a, Name("Wave"), false, 1, 0, 0);
    killOn = "NoteA";
    animateActor(a, 0.3f);
    EXPECT_EQ(a->pendingKill, 1);
    // At rate 2, 0.3 seconds would reach frame 0.6; the frame stays at 0.3 because the tick
    // stopped at NoteA.
    EXPECT_EQ(line(mainText(a)), "0.300000012 2 0 0.875 0 0 | NoteA");
}

} // namespace
} // namespace hv
