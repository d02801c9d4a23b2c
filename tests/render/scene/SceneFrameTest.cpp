/*
 * Checks what the renderer sends to its device around a frame: the calls made by beginning and
 * ending it, changing brightness or options and reading pixels back. The device tests run an
 * action through callsOf, compare the logged names as a whole list and then look at arguments by
 * index, so one extra device call shifts every later index. State that the device never sees, such
 * as the fade step or the frame counter, is read through probe(). Times are pinned where exact
 * values are expected.
 */
#include "render/scene/SceneFixture.h"

#include <cmath>
#include <ctime>

namespace hv {
namespace {

using Names = std::vector<std::string>;

class SceneFrame : public test::SceneTest {
protected:
    // The calls made by `action`, the log emptied first.
    template <class F> std::vector<test::RecordingRenderDevice::Call> callsOf(F action) {
        // The log is emptied first and returned as a copy, so index 0 is the action's first call
        // and a later action cannot change an earlier result.
        device->calls.clear();
        action();
        return device->calls;
    }

    static Names names(const std::vector<test::RecordingRenderDevice::Call>& calls) {
        Names out;
        for (const auto& c : calls)
            out.push_back(c.name);
        return out;
    }
};

TEST_F(SceneFrame, BeginFrameStepsInOrder) {
    scene->setFixedTime(3.25);
    scene->setBrightness(0.2f); // gamma 2
    auto calls = callsOf([&] { scene->beginFrame(8, 4); });
    // The framebuffer is asked about before a gamma target is begun, because the answer decides
    // whether there is one.
    EXPECT_EQ(names(calls), (Names{"setTime", "isDefaultFramebuffer", "beginGammaTarget", "viewport",
                                   "depthWrite", "clear", "beginCanvas"}));
    EXPECT_EQ(calls[0].args, (std::vector<double>{3.25}));
    EXPECT_EQ(calls[2].args, (std::vector<double>{8, 4}));
    EXPECT_EQ(calls[3].args, (std::vector<double>{0, 0, 8, 4}));
    EXPECT_EQ(calls[4].args, (std::vector<double>{1}));
    EXPECT_EQ(calls[5].args, (std::vector<double>{1, 1, 1.0}));
    EXPECT_EQ(calls[6].args, (std::vector<double>{8, 4}));
    EXPECT_TRUE(probe().gammaTargetActive);
    EXPECT_EQ(probe().aspect, 2.0f);
    EXPECT_EQ(probe().frameCounter, 1);

    // A pane's own framebuffer never gets a gamma target, nor does gamma 1.
    device->defaultFramebuffer = false;
    // Brightness is still 0.2 and gamma still 2, so the framebuffer alone keeps the target away.
    // Index 2 is where beginGammaTarget stood above.
    calls = callsOf([&] { scene->beginFrame(8, 4); });
    EXPECT_EQ(names(calls)[2], "viewport");
    EXPECT_FALSE(probe().gammaTargetActive);
    device->defaultFramebuffer = true;
    scene->setBrightness(0.4f);
    // Both sizes are raised to 1, so the aspect is never divided by 0 or a negative height. Gamma
    // is 1 / (0.4 × 2.5) = 1, hence no target even on the default framebuffer.
    calls = callsOf([&] { scene->beginFrame(0, -5); });
    EXPECT_EQ(names(calls)[2], "viewport");
    EXPECT_EQ(calls[2].args, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(probe().width, 1);
    EXPECT_EQ(probe().height, 1);
    EXPECT_EQ(probe().aspect, 1.0f);

    calls = callsOf([&] { scene->endFrame(); });
    EXPECT_EQ(names(calls), (Names{"flushCanvas", "blendMode"}));
    EXPECT_EQ(calls[1].args, (std::vector<double>{0}));
}

// The step is the time since the previous frame times 768, cut to 0..255: 0.5 s would be 384 and
// becomes 255, while 0.001 s is 0.768 and becomes 0.
TEST_F(SceneFrame, FadeStepIsTheClampedTimeStep) {
    struct Case {
        double step;
        int32_t fade;
    };
    // 0.1 s is 76.8 units, truncated; a huge jump, a step back and a NaN must not overflow the conversion.
    for (const Case& c : {Case{0.5, 255}, {0.001, 0}, {0.1, 76}, {1e12, 255}, {-1.0, 0}, {NAN, 0}}) {
        SCOPED_TRACE(c.step);
        // A new renderer per case has no previous time, so one case's time, NaN included, cannot
        // reach the next.
        SceneRenderer fresh(std::make_unique<test::RecordingRenderDevice>());
        fresh.setFixedTime(10.0);
        fresh.beginFrame(4, 4);
        EXPECT_EQ(SceneRendererProbe(fresh).fadeStep, 0) << "the first frame has no previous time";
        fresh.setFixedTime(10.0 + c.step);
        fresh.beginFrame(4, 4);
        EXPECT_EQ(SceneRendererProbe(fresh).fadeStep, c.fade);
    }
}

TEST_F(SceneFrame, AnimationTimeOverridesOnlyWhatTheDeviceSees) {
    scene->setAnimationTime(2.0);
    auto calls = callsOf([&] { scene->beginFrame(4, 4); });
    EXPECT_EQ(calls[0].name, "setTime");
    EXPECT_EQ(calls[0].args, (std::vector<double>{2.0}));
    const double first = probe().time;
    EXPECT_GE(first, 0.0);

    // The clock keeps running underneath: wait until its microsecond reading moves.
    const double start = rendererClock();
    // The start was read after the first frame, so a reading past it is also past that frame's
    // time. Without the wait both frames could fall in the same microsecond and compare equal.
    while (rendererClock() == start) {
    }
    scene->beginFrame(4, 4);
    EXPECT_GT(probe().time, first);
    EXPECT_EQ(probe().animationTime, 2.0);
    EXPECT_EQ(probe().fadeStep, 0) << "the animation time did not move";

    // A negative animation time ends the override, and the device gets the frame's own time again.
    scene->setAnimationTime(-1.0);
    calls = callsOf([&] { scene->beginFrame(4, 4); });
    EXPECT_EQ(calls[0].args, (std::vector<double>{probe().time}));
    EXPECT_NE(probe().time, 2.0);
}

TEST(SceneClock, MicrosecondsOfTheMonotonicClock) {
    timespec before{}, after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const double reading = rendererClock();
    clock_gettime(CLOCK_MONOTONIC, &after);
    // Whole microseconds: back in microseconds the reading is an integer up to the division's rounding.
    EXPECT_NEAR(reading * 1e6, std::round(reading * 1e6), 1e-3) << "whole microseconds";
    // The reading drops the odd nanoseconds, so the lower bound must drop them too: at 1999 ns a
    // correct reading is 1 µs, which is less than 1.999 µs. The 1e-9 takes up the rounding of the
    // doubles.
    EXPECT_GE(reading, static_cast<double>(before.tv_sec) + (before.tv_nsec / 1000) / 1e6 - 1e-9);
    EXPECT_LE(reading, static_cast<double>(after.tv_sec) + after.tv_nsec / 1e9 + 1e-9);
}

TEST_F(SceneFrame, BrightnessSetsGammaAndAppliesIt) {
    scene->setFixedTime(0.0);
    // Brightness 0 counts as 0.01: gamma is the float 1 / 0.025.
    auto calls = callsOf([&] { scene->setBrightness(0.0f); });
    EXPECT_EQ(probe().gamma, 40.0000038f);
    EXPECT_EQ(probe().gamma, 1.0f / (0.01f * 2.5f));
    EXPECT_EQ(names(calls), (Names{"flushCanvas", "applyGammaInPlace"}));
    EXPECT_EQ(calls[1].args, (std::vector<double>{1, 1, probe().gamma}));

    // 0.4 is gamma 1: nothing after the flush.
    calls = callsOf([&] { scene->setBrightness(0.4f); });
    EXPECT_EQ(probe().gamma, 1.0f);
    EXPECT_EQ(names(calls), (Names{"flushCanvas"}));

    // Under a gamma target the frame is composed once, even at gamma 1 now.
    scene->setBrightness(0.5f);
    // Gamma is 1 / (0.5 × 2.5) = 0.8 here: a gamma below 1 gets a target as well.
    scene->beginFrame(6, 2);
    ASSERT_TRUE(probe().gammaTargetActive);
    calls = callsOf([&] { scene->setBrightness(0.4f); });
    EXPECT_EQ(names(calls), (Names{"flushCanvas", "endGammaTarget"}));
    EXPECT_EQ(calls[1].args, (std::vector<double>{6, 2, 1.0}));
    EXPECT_FALSE(probe().gammaTargetActive);
}

TEST_F(SceneFrame, OptionsFilterEveryTimeAndSetLightmapOptionsOnChange) {
    RenderOptions o;
    o.trilinear = true;
    o.anisotropy = 4.0f;
    o.animationRate = 30.0f;
    o.smoothLightmaps = true;
    // Filtering goes out on both calls, but lightmap options only when the new options differ from
    // the last ones, so the second call adds one entry.
    auto calls = callsOf([&] {
        scene->setRenderOptions(o);
        scene->setRenderOptions(o);
    });
    EXPECT_EQ(names(calls), (Names{"textureFiltering", "lightmapOptions", "textureFiltering"}));
    EXPECT_EQ(calls[0].args, (std::vector<double>{1, 4, 30}));
    EXPECT_EQ(calls[1].args, (std::vector<double>{1, 380}));

    o.detailDistance = NAN; // differs from everything, itself included
    calls = callsOf([&] {
        scene->setRenderOptions(o);
        scene->setRenderOptions(o);
    });
    EXPECT_EQ(names(calls),
              (Names{"textureFiltering", "lightmapOptions", "textureFiltering", "lightmapOptions"}));
}

TEST_F(SceneFrame, ReadPixelsGivesTheTopRowFirst) {
    scene->beginFrame(2, 2);
    // Bottom row first from the device: pixels 1, 2 below, 3, 4 above.
    device->framePixels = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    // The stray 9 shows that the output is replaced and not appended to.
    std::vector<uint8_t> out{9};
    int w = 0, h = 0;
    auto calls = callsOf([&] { scene->readPixels(out, w, h); });
    EXPECT_EQ(names(calls), (Names{"flushCanvas", "readPixels"}));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
}

} // namespace
} // namespace hv
