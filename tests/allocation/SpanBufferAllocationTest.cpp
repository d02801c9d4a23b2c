// The visibility span buffer allocates nothing once its rows have grown: counted by the operator new of
// CallAllocationTest.cpp, which this program shares.

#include "render/scene/SpanBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

extern std::atomic<long> allocationCount;

namespace hv {
namespace {

TEST(SpanBufferAllocation, ASecondFrameAllocatesNothing) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-50.0f, 1650.0f), y(-50.0f, 950.0f), size(2.0f, 120.0f);
    std::vector<ScreenPoint> quads;
    for (int i = 0; i < 5000; ++i) {
        const float left = x(rng), top = y(rng), w = size(rng), h = size(rng);
        quads.insert(quads.end(),
                     {{left, top}, {left + w, top + 0.3f * h}, {left + 0.8f * w, top + h}, {left, top + h}});
    }
    SpanBuffer buffer;
    std::vector<RegionSpan> region;
    auto frame = [&] {
        buffer.reset(1600, 900);
        region.clear();
        for (size_t i = 0; i + 4 <= quads.size() && !buffer.isFull(); i += 4) {
            if (buffer.testPolygon(&quads[i], 4, i % 8 == 0 ? &region : nullptr))
                buffer.coverPolygon(&quads[i], 4);
        }
    };
    frame();
    const long before = allocationCount.load();
    frame();
    EXPECT_EQ(allocationCount.load() - before, 0);
}

} // namespace
} // namespace hv
