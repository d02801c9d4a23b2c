#include "support/GLContext.h"
#include "support/RenderTextures.h"

#include "render/gl/GLTextureCache.h"
#include "vm/offsets/Offsets.h"

#include <string>

namespace hv {
namespace {

class TextureAnimation : public test::GLTest {};

// A chain of `count` textures, each linking to the next and the last back to the first.
std::vector<UTexture*> chain(const std::string& name, int count, float maxRate, float minRate,
                             uint8_t primeCount = 0) {
    std::vector<UTexture*> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(test::makePalettedTexture(name + std::to_string(i), 1, 1, {1}));
    for (int i = 0; i < count; ++i)
        test::setProperty<UObject*>(frames[static_cast<size_t>(i)], offsets::Texture::AnimNext,
                                    frames[static_cast<size_t>((i + 1) % count)]);
    test::setProperty(frames[0], offsets::Texture::MaxFrameRate, maxRate);
    test::setProperty(frames[0], offsets::Texture::MinFrameRate, minRate);
    test::setProperty(frames[0], offsets::Texture::PrimeCount, primeCount);
    return frames;
}

struct Step {
    double time;
    int frame; // index in the chain shown after setTime(time)
};

void run(GLTextureCache& cache, const std::vector<UTexture*>& frames, std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
        cache.setTime(step.time);
        EXPECT_EQ(cache.animationFrame(frames[0]), frames[static_cast<size_t>(step.frame)])
            << "at " << step.time;
    }
}

TEST_F(TextureAnimation, AMaximumRateStepsOnceTheIntervalHasAccumulated) {
    GLTextureCache cache;
    run(cache, chain("Ten", 3, 10, 0), {{0.06, 0}, {0.12, 1}, {0.2, 1}, {0.23, 2}, {0.5, 0}});
}

TEST_F(TextureAnimation, WithoutRatesEveryNewTimeSteps) {
    GLTextureCache cache;
    run(cache, chain("Free", 3, 0, 0), {{0.5, 1}, {0.5, 1}, {0.50001, 2}, {0.7, 0}});
}

TEST_F(TextureAnimation, TheDefaultRateStandsInForAMissingMaximum) {
    GLTextureCache cache;
    cache.setDefaultAnimationRate(4);
    // Both intervals 0.25 s: a late step carries what lies beyond one interval into the next.
    run(cache, chain("Default", 3, 0, 0), {{0.2, 0}, {0.3, 1}, {0.4, 1}, {0.6, 2}, {0.7, 2}, {0.8, 0}});
}

TEST_F(TextureAnimation, PrimingComesFirstAndOnlyOnceAndNotAtTimeZero) {
    GLTextureCache cache;
    // The first call at time 0 is the state's own last time: it neither primes nor steps.
    run(cache, chain("Primed", 5, 0, 0, 3), {{0.0, 0}, {1.0, 4}, {2.0, 0}, {3.0, 1}});
}

TEST_F(TextureAnimation, LinksToNonTexturesGoBackToTheHeadAndStillTexturesStay) {
    GLTextureCache cache;
    std::vector<UTexture*> frames = chain("Broken", 2, 0, 0);
    test::setProperty<UObject*>(frames[1], offsets::Texture::AnimNext,
                                test::makeGroup("NotATexture", nullptr));
    run(cache, frames, {{1.0, 1}, {2.0, 0}, {3.0, 1}});
    UTexture* still = test::makePalettedTexture("Still", 1, 1, {1});
    EXPECT_EQ(cache.animationFrame(still), still);
    EXPECT_EQ(cache.animationFrame(nullptr), nullptr);
}

} // namespace
} // namespace hv
