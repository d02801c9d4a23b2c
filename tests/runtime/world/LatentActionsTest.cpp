/*
 * Exercises waits that span ticks: a native called from bytecode stores a number in the actor's
 * state frame, and each pollLatentAction call decides whether that wait goes on or clears the
 * number to 0. The cases cover a timed wait, a wait for an interpolation, numbers without a
 * registered poll, and animations that need no wait. A timed wait also keeps its remaining seconds
 * in LatentFloat, which is read through both the frame and the actor's property.
 */
#include "AnimationFixture.h"

#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "vm/startup/LayerResets.h"
#include "core/ScriptValues.h"
#include "world/animation/ActorAnimation.h"
#include "world/actors/LatentActions.h"

namespace hv {
namespace {

using namespace offsets::Actor;
using LatentActions = test::AnimationFixture;

TEST_F(LatentActions, AWaitOfOneSecondPolledEveryTenthEndsOnTheTenthPoll) {
    UObject* a = makeActor();
    runOn(a, test::Bytecode().native(256).floatConst(1.0f).end());
    StateFrame& frame = *a->stateFrame;
    EXPECT_EQ(frame.latentAction, 384);
    EXPECT_EQ(frame.latentFloat, 1.0f);
    EXPECT_EQ(scriptValueAt<float>(*a, LatentFloat), 1.0f);

    int polls = 0;
    // The limit of 20 ends the loop even if the wait never finishes.
    while (frame.latentAction != 0 && polls < 20) {
        pollLatentAction(a, 0.1f);
        ++polls;
    }
    // Taking 0.1f from 1.0f ten times in float arithmetic ends just below zero, so no eleventh
    // poll is needed.
    EXPECT_EQ(polls, 10);
    EXPECT_EQ(scriptValueAt<float>(*a, LatentFloat), -7.4505806e-08f); // the oracle's remainder
}

TEST_F(LatentActions, ANumberWithoutPollEndsAtTheNextPoll) {
    UObject* a = makeActor();
    // No bytecode has run here, so the frame has to be created first.
    a->ensureStateFrame()->latentAction = 4321;
    pollLatentAction(a, 0.1f);
    EXPECT_EQ(a->stateFrame->latentAction, 0);

    // The reset forgets the registered polls with the natives: a timed wait then ends at once.
    a->stateFrame->latentAction = 384;
    setScriptValueAt(*a, LatentFloat, 5.0f);
    runLayerResets();
    pollLatentAction(a, 0.1f);
    EXPECT_EQ(a->stateFrame->latentAction, 0);
    // The untouched 5 seconds show that the wait was dropped rather than counted down.
    EXPECT_EQ(scriptValueAt<float>(*a, LatentFloat), 5.0f);
}

TEST_F(LatentActions, AWaitForTheInterpolationEndsWhenItIsOver) {
    UObject* a = makeActor();
    setScriptValueAt<uint32_t>(*a, bInterpolating, 1);
    runOn(a, test::Bytecode().native(301).end());
    EXPECT_EQ(a->stateFrame->latentAction, 302);
    pollLatentAction(a, 0.1f);
    EXPECT_EQ(a->stateFrame->latentAction, 302);
    setScriptValueAt<uint32_t>(*a, bInterpolating, 0);
    pollLatentAction(a, 0.1f);
    EXPECT_EQ(a->stateFrame->latentAction, 0);
}

TEST_F(LatentActions, FinishSequenceWaitsOnlyForARunningAnimation) {
    UObject* a = makeActor();
    runOn(a, test::Bytecode().native(261).end());
    EXPECT_EQ(a->stateFrame, nullptr) << "no sequence: no wait";

    setAnimation(a, Name("Walk"), false, 1, 0, 0);
    setScriptValueAt(*a, AnimFrame, 0.9f);
    runOn(a, test::Bytecode().native(261).end());
    EXPECT_EQ(a->stateFrame, nullptr) << "at its last frame: no wait";

    setScriptValueAt(*a, AnimFrame, 0.5f);
    setScriptValueAt(*a, AnimRate, 0.0f);
    // Frame 0.5 is clear of the end, so only the rate of 0 can rule out the wait here.
    runOn(a, test::Bytecode().native(261).end());
    EXPECT_EQ(a->stateFrame, nullptr) << "standing still: no wait";
}

} // namespace
} // namespace hv
