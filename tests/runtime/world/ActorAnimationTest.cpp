// The animation against tests/runtime/world/oracles/actor_animation.py, a transcription of the rules in
// plain Python with every operation rounded to 32 bits, written apart from this code. Each scenario below
// does what the script's scenario of the same name does; the expected text is the script's output.
#include "AnimationFixture.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/actors/LatentActions.h"
#include "world/animation/ActorAnimation.h"

#include <cmath>
#include <sstream>
#include <string>

namespace hv {
namespace {

using namespace offsets::Actor;

class ActorAnimation : public test::AnimationFixture {
protected:
    void show(const std::string& label, const std::string& line) { out << label << " " << line << "\n"; }
    void setFrame(UObject* a, float frame) { setScriptValueAt(*a, AnimFrame, frame); }
    void playBlend(UObject* a, const char* sequence, float rate, float tween, int32_t slot) {
        runOn(a, test::Bytecode().native(1010).nameConst(Name(sequence)).floatConst(rate).floatConst(tween)
                     .intConst(slot).end());
    }
    void tweenBlend(UObject* a, const char* sequence, float time, int32_t slot) {
        runOn(a, test::Bytecode().native(1012).nameConst(Name(sequence)).floatConst(time).intConst(slot).end());
    }
    std::ostringstream out;
};

constexpr const char* oracleOutput = R"(playOnce start 0.00100000005 1 0 0.899999976 0 0 |
playOnce tick1 0.101000004 1 0 0.899999976 0 0 |
playOnce tick2 0.201000005 1 0 0.899999976 0 0 |
playOnce tick3 0.300999999 1 0 0.899999976 0 0 |
playOnce tick4 0.400999993 1 0 0.899999976 0 0 |
playOnce tick5 0.500999987 1 0 0.899999976 0 0 |
playOnce tick6 0.601000011 1 0 0.899999976 0 0 |
playOnce tick7 0.701000035 1 0 0.899999976 0 0 |
playOnce tick8 0.801000059 1 0 0.899999976 0 0 |
playOnce tick9 0.899999976 0 0 0.899999976 1 0 | AnimEnd
playOnce tick10 0.899999976 0 0 0.899999976 1 0 |
loop0 tick1 0.950000048 1 0 0.899999976 0 1 | AnimEnd
loop0 tick2 0.0500000603 1 0 0.899999976 0 1 |
loop1 tick1 0.950000048 1 0 0.899999976 1 1 | AnimEnd
loop1 tick2 0.0500000603 1 0 0.899999976 1 1 |
notify start 0.00100000005 2 0 0.875 0 0 |
notify tick 0.601000011 2 0 0.875 0 0 | NoteA NoteB
still start -1 0 5 0 0 0 |
still tick1 -0.5 0 5 0 0 0 |
still tick2 0 0 5 0 1 0 | AnimEnd
auto positive -0.125 2 1 0.875 0 0 |
auto negative loop 9.99999975e-05 -2 0 0.899999976 0 1 |
auto negative -0.125 2 100 0.875 0 0 |
auto none0 0.00100000005 1 0 0.899999976 0 0 |
auto none1 9.99999975e-05 1 0 0.899999976 0 1 |
again 0.250099987 2 0 0.899999976 0 1 |
finish call latent385 0.5 1 0 0.899999976 0 0 |
finish tick1 latent385 0.600000024 1 0 0.899999976 0 0 |
finish tick2 latent385 0.700000048 1 0 0.899999976 0 0 |
finish tick3 latent385 0.800000072 1 0 0.899999976 0 0 |
finish tick4 latent0 0.899999976 0 0 0.899999976 1 0 | AnimEnd
finish tick5 latent0 0.899999976 0 0 0.899999976 1 0 |
blend auto -0.100000001 1 4 0.899999976 |
blend auto tick 0 1 4 0.899999976 |
blend auto old -0.125 2 1 0.875 |
blend zero 0.00100000005 2 0 0.899999976 |
blend zero tick1 0.201000005 2 0 0.899999976 |
blend zero tick2 0.401000023 2 0 0.899999976 |
blend zero tick3 0.601000011 2 0 0.899999976 |
blend zero tick4 0.800999999 2 0 0.899999976 |
blend zero tick5 0.899999976 0 0 0.899999976 |
blend outside 0 0 0 0 0.600000024 2 1 0.875 0.899999976 0 0 0.899999976 0 0 0 0 |
blend tween none 0 0 0 0 |
blend tween -0.100000001 0 0.200000003 0 |
empty 0.00100000005 1 0 0.899999976 0 0 0 0 0 0 |
rest loop tick1 0 -1 0 0.899999976 0 1 |
rest loop tick2 0 -1 0 0.899999976 0 1 |
rest once 0.899999976 0 0 0.899999976 1 0 | AnimEnd
tiny start -0.100000001 1 inf 0.899999976 0 0 |
tiny tick1 0 1 inf 0.899999976 0 0 |
tiny tick2 0.100000001 1 inf 0.899999976 0 0 |
)";

TEST_F(ActorAnimation, FollowsTheOracle) {
    // 10 frames at 10 fps, played with tween 0 after another sequence: ten ticks of 0.1 s.
    UObject* a = makeActor();
    setAnimation(a, Name("Run"), false, 1, 0, 0);
    setAnimation(a, Name("Walk"), false, 1, 0, 0);
    show("playOnce start", mainLine(a));
    for (int i = 1; i <= 10; ++i) {
        animateActor(a, 0.1f);
        show("playOnce tick" + std::to_string(i), mainLine(a));
    }

    // A loop crossing its last frame short of 1, then wrapping; once more while a wait for the end runs.
    for (int waiting = 0; waiting < 2; ++waiting) {
        a = makeActor();
        setAnimation(a, Name("Run"), true, 1, 0, 0);
        setFrame(a, 0.85f);
        a->ensureStateFrame()->latentAction = waiting ? finishSequenceLatentAction : 0;
        for (int i = 1; i <= 2; ++i) {
            animateActor(a, 0.1f);
            show("loop" + std::to_string(waiting) + " tick" + std::to_string(i), mainLine(a));
        }
    }

    // Notifies at 0.3 and 0.5 (listed out of order) crossed in one tick.
    a = makeActor();
    setAnimation(a, Name("Walk"), false, 1, 0, 0);
    setAnimation(a, Name("Wave"), false, 1, 0, 0);
    show("notify start", mainLine(a));
    animateActor(a, 0.3f);
    show("notify tick", mainLine(a));

    // A one-frame sequence tweened into over 0.2 s.
    a = makeActor();
    setAnimation(a, Name("Walk"), false, 1, 0, 0);
    setAnimation(a, Name("Still"), false, 1, 0.2f, 0);
    show("still start", mainLine(a));
    for (int i = 1; i <= 2; ++i) {
        animateActor(a, 0.1f);
        show("still tick" + std::to_string(i), mainLine(a));
    }

    // Tween -1: after a rate above 0, below 0 (at speed 50), and out of no sequence.
    a = makeActor();
    setAnimation(a, Name("Walk"), false, 1, 0, 0);
    setAnimation(a, Name("Wave"), false, 1, -1, 0);
    show("auto positive", mainLine(a));
    a = makeActor();
    setScriptValueAt(*a, Velocity, Vector{30, 40, 0});
    setAnimation(a, Name("Walk"), true, -2, 0, 0.5f);
    show("auto negative loop", mainLine(a));
    setAnimation(a, Name("Wave"), false, 1, -1, 0);
    show("auto negative", mainLine(a));
    for (const bool loop : {false, true}) {
        a = makeActor();
        setAnimation(a, Name("Walk"), loop, 1, -1, 0);
        show(std::string("auto none") + (loop ? "1" : "0"), mainLine(a));
    }

    // Looping the running loop again: rates only.
    a = makeActor();
    setAnimation(a, Name("Walk"), true, 1, 0, 0);
    animateActor(a, 0.25f);
    setAnimation(a, Name("Walk"), true, 2, 0.5f, 3);
    show("again", mainLine(a));

    // FinishSequence on a loop: the loop ends at its next end, and the wait with it.
    a = makeActor();
    setAnimation(a, Name("Walk"), true, 1, 0, 0);
    setFrame(a, 0.5f);
    runOn(a, test::Bytecode().native(261).end());
    show("finish call latent" + std::to_string(a->ensureStateFrame()->latentAction), mainLine(a));
    for (int i = 1; i <= 5; ++i) {
        animateActor(a, 0.1f);
        pollLatentAction(a, 0.1f);
        show("finish tick" + std::to_string(i) + " latent" + std::to_string(a->stateFrame->latentAction),
             mainLine(a));
    }

    // Blend channels: tween -1 (no old rate, then an old rate), tween 0, slots 4 and -1, TweenBlend.
    a = makeActor();
    playBlend(a, "Walk", 1, -1, 1);
    show("blend auto", line(blendText(a, 1)));
    animateActor(a, 0.05f);
    show("blend auto tick", line(blendText(a, 1)));
    playBlend(a, "Wave", 1, -1, 1);
    show("blend auto old", line(blendText(a, 1)));
    playBlend(a, "Walk", 2, 0, 2);
    show("blend zero", line(blendText(a, 2)));
    for (int i = 1; i <= 5; ++i) {
        animateActor(a, 0.1f);
        show("blend zero tick" + std::to_string(i), line(blendText(a, 2)));
    }
    for (const int32_t slot : {4, -1}) {
        playBlend(a, "Run", 1, 0, slot);
        tweenBlend(a, "Run", 0.5f, slot);
    }
    show("blend outside", line(blendText(a, 0) + " " + blendText(a, 1) + " " + blendText(a, 2) + " " +
                               blendText(a, 3)));
    tweenBlend(a, "Walk", -1, 0);
    show("blend tween none", line(blendText(a, 0)));
    tweenBlend(a, "Walk", 0.5f, 3);
    show("blend tween", line(blendText(a, 3)));

    // A sequence without frames changes nothing.
    a = makeActor();
    setAnimation(a, Name("Walk"), false, 1, 0, 0);
    setAnimation(a, Name("Empty"), true, 1, 0, 0);
    playBlend(a, "Empty", 1, 0, 0);
    show("empty", line(mainText(a) + " " + blendText(a, 0)));

    // At rest with AnimRate -1: a loop at 1.2 wraps to 0; a play-once at 0.95 ends.
    a = makeActor();
    setAnimation(a, Name("Walk"), true, -1, 0, 0);
    setFrame(a, 1.2f);
    for (int i = 1; i <= 2; ++i) {
        animateActor(a, 0.1f);
        show("rest loop tick" + std::to_string(i), mainLine(a));
    }
    a = makeActor();
    setAnimation(a, Name("Walk"), false, -1, 0, 0);
    setFrame(a, 0.95f);
    animateActor(a, 0.1f);
    show("rest once", mainLine(a));

    // A tween over 1e-40 s: an infinite tween rate.
    a = makeActor();
    setAnimation(a, Name("Run"), false, 1, 0, 0);
    setAnimation(a, Name("Walk"), false, 1, 1e-40f, 0);
    show("tiny start", mainLine(a));
    for (int i = 1; i <= 2; ++i) {
        animateActor(a, 0.1f);
        show("tiny tick" + std::to_string(i), mainLine(a));
    }

    EXPECT_EQ(out.str(), oracleOutput);
}

} // namespace
} // namespace hv
