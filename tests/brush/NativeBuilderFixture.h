/*
 * Shared steps for tests of the native brush builders: one path expects a build to succeed and
 * hands back its polys, the other runs a table of records that must be refused.
 */
#pragma once

#include "BrushFixture.h"

#include "brush/NativeBuilderRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::test {

// Builds through the native builders' dispatch, and checks that each refusal leaves a one-triangle builder
// brush exactly as it was.
class NativeBuilderFixture : public BrushFixture {
protected:
    struct Refusal {
        NativeBuilderRecord record;
        const char* error;
    };

    const std::vector<Poly>& build(const NativeBuilderRecord& record) {
        brush = brushActor();
        // Starts non-empty so that the check below proves a successful build clears the text.
        std::string error = "stale";
        EXPECT_TRUE(buildSpecialBrush(record, brush, &error)) << error;
        EXPECT_EQ(error, "");
        return polysOf(brush);
    }

    void expectRefusals(const std::vector<Refusal>& cases) {
        const Poly before = polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        for (const Refusal& c : cases) {
            // Each case gets its own brush, so one failed case can't spoil the next.
            UObject* target = brushActor({before});
            std::string error;
            EXPECT_FALSE(buildSpecialBrush(c.record, target, &error)) << c.error;
            EXPECT_EQ(error, c.error);
            // Must be an ASSERT: the next line indexes element 0.
            ASSERT_EQ(polysOf(target).size(), 1u);
            EXPECT_EQ(polysOf(target)[0].vertices, before.vertices);
        }
    }

    UObject* brush = nullptr;
};

} // namespace hv::test
