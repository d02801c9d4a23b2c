/*
 * Checks how stored latent action numbers map to current ones: some move, as 500 becomes 501,
 * while others, such as 0, -1 and 512, stay as they are.
 */
#include "package/LatentActionRemap.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(LatentActionRemap, TranslatesTheOldNumbersAndKeepsTheRest) {
    const struct {
        int32_t stored;
        int32_t current;
    } cases[] = {
        {256, 384}, {261, 385}, {301, 302}, {500, 501}, {501, 501}, {502, 503}, {504, 505}, {506, 507},
        {508, 509}, {510, 511}, {511, 511}, {512, 512}, {527, 528}, {528, 528}, {0, 0},     {-1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remapLatentAction(c.stored), c.current) << c.stored;
}

} // namespace
} // namespace hv
