/*
 * Checks the 64-bit key computed from a brush actor and its model. One test pins the exact value
 * for a known triangle, which catches a change in the hash, the byte order or the order of the
 * fields. The other changes one input at a time and expects a different key, while an untouched
 * twin must give the same one.
 */
#include "brush/BrushGeometryKey.h"

#include "BrushFixture.h"

#include "core/Vector.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <functional>

namespace hv {
namespace {

using BrushGeometryKey = test::BrushFixture;

// FNV-1a over the little-endian bytes of the triangle, the zero frame and two identity scale records,
// worked out apart from the editor.
TEST_F(BrushGeometryKey, HashesTheBytesInOrder) {
    UObject* brush = brushActor({test::polyOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})});
    // The identity scales set by brushActor are part of the hashed bytes, so changing the
    // fixture's defaults would change this value too.
    EXPECT_EQ(brushGeometryKey(*brush, *modelOf(brush)), 0x083267e60e3426d8ull);
}

TEST_F(BrushGeometryKey, EveryCornerPlacingInputChangesIt) {
    const auto triangle = [] { return test::polyOf({{0, 0, 0}, {16, 0, 0}, {0, 16, 0}}); };
    const struct {
        const char* what;
        std::function<void(UObject*)> change;
    } cases[] = {
        {"a vertex", [](UObject* a) { polysOf(a)[0].vertices[1].x = 17; }},
        {"the poly structure",
         [](UObject* a) {
             // The same vertices, split differently between the polys.
             std::vector<Poly>& polys = polysOf(a);
             // Moving the last vertex of poly 0 to the front of poly 1 keeps the joined vertex
             // sequence and turns sizes 3 and 3 into 2 and 4. A key made from the vertices alone
             // would miss this.
             polys[1].vertices.insert(polys[1].vertices.begin(), polys[0].vertices.back());
             polys[0].vertices.pop_back();
         }},
        {"Location", [](UObject* a) { set(a, offsets::Actor::Location, Vector{0, 0, 1}); }},
        {"Rotation", [](UObject* a) { set(a, offsets::Actor::Rotation, Rotator{0, 1, 0}); }},
        {"PrePivot", [](UObject* a) { set(a, offsets::Actor::PrePivot, Vector{1, 0, 0}); }},
        {"a MainScale factor", [](UObject* a) { setScale(a, offsets::Brush::MainScale, {1, 2, 1}); }},
        {"the MainScale sheer rate",
         [](UObject* a) { setScale(a, offsets::Brush::MainScale, {1, 1, 1}, 0.5f); }},
        {"the MainScale sheer axis",
         [](UObject* a) { setScale(a, offsets::Brush::MainScale, {1, 1, 1}, 0.0f, 2); }},
        {"the PostScale sheer rate",
         [](UObject* a) { setScale(a, offsets::Brush::PostScale, {1, 1, 1}, 0.5f); }},
        {"a PostScale factor", [](UObject* a) { setScale(a, offsets::Brush::PostScale, {1, 1, 3}); }},
    };
    for (const auto& c : cases) {
        // A new brush for each case keeps the changes from adding up.
        UObject* brush = brushActor({triangle(), triangle()});
        const uint64_t before = brushGeometryKey(*brush, *modelOf(brush));
        // The twin has equal contents but its own names and addresses, so the key can't depend on
        // either.
        UObject* twin = brushActor({triangle(), triangle()});
        EXPECT_EQ(brushGeometryKey(*twin, *modelOf(twin)), before) << c.what;
        c.change(brush);
        EXPECT_NE(brushGeometryKey(*brush, *modelOf(brush)), before) << c.what;
    }
}

} // namespace
} // namespace hv
