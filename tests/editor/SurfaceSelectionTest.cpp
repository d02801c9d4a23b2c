// Surface selection by rule on a model built by hand: the point indices the nodes share are set one by one,
// so that which surfaces touch is known without a BSP build.
#include "editor/surfaces/SurfaceSelection.h"
#include "editor/level/SurfaceMemory.h"

#include "package/resources/ResourceFactories.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

// Adds a surface with its normal and base point in the pools and one node per list of point indices.
int32_t addSurface(UModel& model, Vector normal, Vector base,
                   std::initializer_list<std::vector<int32_t>> nodes) {
    BspSurf surf;
    surf.normalVector = static_cast<int32_t>(model.vectors.size());
    model.vectors.push_back(normal);
    surf.basePoint = static_cast<int32_t>(model.points.size());
    model.points.push_back(base);
    const auto s = static_cast<int32_t>(model.surfs.size());
    model.surfs.push_back(surf);
    for (const std::vector<int32_t>& points : nodes) {
        BspNode node;
        node.surf = s;
        node.firstVert = static_cast<int32_t>(model.verts.size());
        node.vertexCount = static_cast<uint8_t>(points.size());
        for (int32_t p : points)
            model.verts.push_back({p, -1});
        model.nodes.push_back(node);
    }
    return s;
}

// A unit normal with the given z, tilted towards x; z is stored exactly as given.
Vector slope(float z) {
    return {std::sqrt(1.0f - z * z), 0.0f, z};
}

// The scene, by surface:
//   0 floor at z 0 — 1 coplanar floor beside it — 2 floor 0.09 higher, beyond 1;
//   3 floor 0.11 higher, beside 0; 4 the face under 0, facing down, in its plane; 5 a floor 16 higher
//   touching 0 (a step); 6 a wall touching 2, with a second node; 7 a floor 32 up behind the wall;
//   8 a slope with z 0.1f on the wall's second node; 9 a slope with z 0.85f touching 8 and 7;
//   10 a wall touching 6; 11 a floor touching nothing.
// The vertex positions play no part: points 0..31 stand at the origin and only the base points count.
// Brush actors A and B have no Group, C the group "Room"; a bare object with no properties stands as the
// actor of surface 6. Brush polys: A, B: 0 item X, 1 item Y; C: 0 item X.
class SurfaceSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineResources();
        hv::test::buildScriptClasses({"Engine"});
        ClassOffsetResolver resolver;
        bindEngineOffsets(resolver);

        model.points.assign(32, Vector{});
        const Vector up{0, 0, 1};
        addSurface(model, up, {0, 0, 0}, {{0, 1, 2, 3}});
        addSurface(model, up, {64, 0, 0}, {{1, 4, 5, 2}});
        addSurface(model, up, {128, 0, 0.09f}, {{4, 6, 7, 5}});
        addSurface(model, up, {-64, 0, 0.11f}, {{8, 0, 3, 9}});
        addSurface(model, {0, 0, -1}, {0, 0, 0}, {{0, 1, 10, 11}});
        addSurface(model, up, {0, 64, 16}, {{3, 2, 12, 13}});
        addSurface(model, {0, 1, 0}, {0, 0, 0}, {{6, 7, 14, 15}, {20, 21, 22}});
        addSurface(model, up, {0, 0, 32}, {{14, 15, 16, 17}});
        addSurface(model, slope(0.1f), {0, 0, 0}, {{20, 23, 24}});
        addSurface(model, slope(0.85f), {0, 0, 0}, {{24, 25, 16}});
        addSurface(model, {1, 0, 0}, {0, 0, 0}, {{22, 27, 28}});
        addSurface(model, up, {0, 0, 0}, {{29, 30, 31}});

        UObject* a = brush("A", "");
        UObject* b = brush("B", "");
        UObject* c = brush("C", "Room");
        UObject* bare = hv::test::makeObject<UObject>("Bare");
        t1 = hv::test::makeObject<UObject>("T1");
        t2 = hv::test::makeObject<UObject>("T2");
        struct Made {
            UObject* actor;
            int32_t brushPoly;
            UObject* texture;
        };
        const std::vector<Made> made{{a, 0, t1},         {a, 1, t1},        {b, 0, t1},
                                     {b, 1, t2},         {c, 0, t2},        {nullptr, -1, nullptr},
                                     {bare, 0, nullptr}, {a, -1, nullptr},  {c, 99, nullptr},
                                     {b, 0, nullptr},    {nullptr, -1, t1}, {a, 1, nullptr}};
        for (size_t s = 0; s < made.size(); ++s) {
            model.surfs[s].actor = made[s].actor;
            model.surfs[s].brushPoly = made[s].brushPoly;
            model.surfs[s].texture = made[s].texture;
        }
    }

    UObject* brush(const std::string& name, const std::string& group) {
        UObject* actor = hv::test::makeScriptObject("Engine.Brush", name);
        auto* brushModel = hv::test::makeObject<UModel>(name + "Model");
        brushModel->polys = hv::test::makeObject<UPolys>(name + "Polys");
        for (const char* item : {"X", "Y"}) {
            brushModel->polys->polys.emplace_back();
            brushModel->polys->polys.back().itemName = Name(item);
            if (name == "C")
                break;
        }
        UObject* asObject = brushModel;
        std::memcpy(actor->propertyBlock + offsets::Actor::Brush, &asObject, sizeof asObject);
        const Name groupName(group);
        std::memcpy(actor->propertyBlock + offsets::Actor::Group, &groupName, sizeof groupName);
        return actor;
    }

    UModel model;
    UObject* t1 = nullptr;
    UObject* t2 = nullptr;
};

using Operation = std::function<void(const UModel&, SurfaceSelection&)>;

Operation adjacent(int32_t kind) {
    return [kind](const UModel& m, SurfaceSelection& s) { selectAdjacentSurfaces(m, s, kind); };
}

struct Case {
    const char* what;
    SurfaceSelection start;
    Operation operation;
    SurfaceSelection expected;
};

TEST_F(SurfaceSelectionTest, RulesOnTheHandMadeScene) {
    const std::vector<Case> cases{
        {"floors: up and down faces, the step, not across the wall nor the slopes",
         {0},
         adjacent(3),
         {0, 1, 2, 3, 4, 5}},
        {"ceilings from the down face: the same set", {4}, adjacent(3), {0, 1, 2, 3, 4, 5}},
        {"coplanars: offset 0.09 yes; 0.11, the opposite face and the step no", {0}, adjacent(1), {0, 1, 2}},
        {"coplanars from the stepped floor: nothing touching lies in its plane", {5}, adjacent(1), {5}},
        {"all: every touching surface, not the lone one",
         {0},
         adjacent(0),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"walls: a slope at exactly 0.1f is no wall", {6}, adjacent(2), {6, 10}},
        {"slants: 0.1f and 0.85f both slants", {6}, adjacent(4), {6, 8, 9}},
        {"floors: a slope at exactly 0.85f is no floor", {7}, adjacent(3), {7}},
        {"unknown kind takes nothing", {0}, adjacent(5), {0}},
        {"adjacency from an index past the count and a negative one", {-1, 12}, adjacent(0), {-1, 12}},
        {"adjacency keeps those indices beside a real start",
         {-5, 0, 99},
         adjacent(3),
         {-5, 0, 1, 2, 3, 4, 5, 99}},
        {"all keeps out-of-range entries",
         {-1},
         selectAllSurfaces,
         {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"reverse drops out-of-range entries",
         {-1, 0, 12},
         reverseSurfaceSelection,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"reverse twice",
         {0, 3},
         [](const UModel& m, SurfaceSelection& s) {
             reverseSurfaceSelection(m, s);
             reverseSurfaceSelection(m, s);
         },
         {0, 3}},
        {"groups among ungrouped brushes: None is a group",
         {0},
         selectMatchingGroups,
         {0, 1, 2, 3, 7, 9, 11}},
        {"groups: a named group", {8}, selectMatchingGroups, {4, 8}},
        {"groups from a surface without brush actor", {5}, selectMatchingGroups, {5}},
        {"groups from an actor without properties", {6}, selectMatchingGroups, {6}},
        {"groups from an index past the count and a negative one", {-1, 12}, selectMatchingGroups, {-1, 12}},
        {"items: A/X and B/Y take A/Y and B/X, not C/X", {0, 3}, selectMatchingItems, {0, 1, 2, 3, 9, 11}},
        {"items from a surface without brush actor", {5}, selectMatchingItems, {5}},
        {"items from surfaces whose brush poly is not found", {7, 8}, selectMatchingItems, {7, 8}},
        {"items from an actor without properties", {6}, selectMatchingItems, {6}},
        {"brush", {0}, selectMatchingBrush, {0, 1, 7, 11}},
        {"brush from a surface without brush actor", {5}, selectMatchingBrush, {5}},
        {"brush from an index past the count", {12}, selectMatchingBrush, {12}},
        {"texture", {0}, selectMatchingTexture, {0, 1, 2, 10}},
        {"texture from a texture-less surface takes every texture-less one",
         {5},
         selectMatchingTexture,
         {5, 6, 7, 8, 9, 11}},
        {"texture from a surface without brush actor", {10}, selectMatchingTexture, {0, 1, 2, 10}},
        {"texture from a negative index", {-1}, selectMatchingTexture, {-1}},
    };
    for (const Case& c : cases) {
        SurfaceSelection selection = c.start;
        c.operation(model, selection);
        EXPECT_EQ(selection, c.expected) << c.what;
    }
}

TEST_F(SurfaceSelectionTest, TextureUsersAndBrushPolys) {
    EXPECT_EQ(surfacesUsingTexture(model, t2), (SurfaceSelection{3, 4}));
    EXPECT_EQ(surfacesUsingTexture(model, nullptr), (SurfaceSelection{5, 6, 7, 8, 9, 11}));
    const Poly* ay = surfaceBrushPoly(model, 1);
    ASSERT_NE(ay, nullptr);
    EXPECT_EQ(ay->itemName, Name("Y"));
    // No actor, an actor without properties, a negative and a past-the-list brush poly, surface indices out
    // of range.
    for (int32_t s : {5, 6, 7, 8, -1, 12})
        EXPECT_EQ(surfaceBrushPoly(model, s), nullptr) << s;
}

TEST(SurfaceMemoryTest, CombinesIntoTheSelectionAndKeepsItself) {
    struct MemoryCase {
        const char* what;
        SurfaceSelection memory;
        SurfaceSelection selection;
        int32_t operation;
        SurfaceSelection expected;
    };
    const std::vector<MemoryCase> cases{
        {"or", {0, 1, 2}, {1, 2, 3}, 0, {0, 1, 2, 3}},
        {"and: what was selected both times", {0, 1, 2}, {1, 2, 3}, 1, {1, 2}},
        {"xor", {0, 1, 2}, {1, 2, 3}, 2, {0, 3}},
        {"any other operation is xor", {0, 1, 2}, {1, 2, 3}, -7, {0, 3}},
        {"xor with an empty memory", {}, {1, 2, 3}, 2, {1, 2, 3}},
        {"and with an empty memory", {}, {1, 2, 3}, 1, {}},
    };
    for (const MemoryCase& c : cases) {
        SurfaceMemory memory;
        memory.remember(c.memory);
        SurfaceSelection selection = c.selection;
        memory.combine(selection, c.operation, 100);
        EXPECT_EQ(selection, c.expected) << c.what;
        EXPECT_EQ(memory.surfaces(), c.memory) << c.what;
    }
}

TEST(SurfaceMemoryTest, SetChangeAndRecall) {
    SurfaceMemory memory;
    SurfaceSelection selection{4, 5, 6};
    memory.remember(selection);
    selection = {5, 6, 7};
    memory.combine(selection, 1, 100);
    EXPECT_EQ(selection, (SurfaceSelection{5, 6}));
    selection.clear();
    memory.recall(selection, 100);
    EXPECT_EQ(selection, (SurfaceSelection{4, 5, 6}));
}

// A memory taken from a larger model gives back only the surfaces the current one has.
TEST(SurfaceMemoryTest, IndicesPastTheModelAreDropped) {
    SurfaceMemory memory;
    memory.remember({-1, 2, 5, 6, 9});
    SurfaceSelection selection;
    memory.recall(selection, 6);
    EXPECT_EQ(selection, (SurfaceSelection{2, 5}));
    const struct {
        int32_t operation;
        SurfaceSelection expected;
    } cases[] = {{0, {0, 2, 5}}, {1, {5}}, {2, {0, 2}}};
    for (const auto& c : cases) {
        selection = {0, 5, 7};
        memory.combine(selection, c.operation, 6);
        EXPECT_EQ(selection, c.expected) << c.operation;
    }
    EXPECT_EQ(memory.surfaces(), (SurfaceSelection{-1, 2, 5, 6, 9}));
}

// Each index a surface or node holds, out of range in turn, on a surface that would otherwise touch the
// floor 0: such a surface is never taken by any kind, gives the fill no points and, selected, no plane.
// Under AddressSanitizer a read past an array fails the test.
TEST(SurfaceSelectionBadIndices, NeverReadThrough) {
    UModel model;
    model.points.assign(12, Vector{});
    const Vector up{0, 0, 1};
    addSurface(model, up, {}, {{0, 1, 2, 3}});
    const int32_t badBase = addSurface(model, up, {}, {{0, 4, 5}});
    model.surfs[badBase].basePoint = 999;
    const int32_t badNormal = addSurface(model, up, {}, {{1, 6, 7}});
    model.surfs[badNormal].normalVector = -1;
    const int32_t poolPast = addSurface(model, up, {}, {{2, 8, 9}});
    const int32_t poolNegative = addSurface(model, up, {}, {{3, 10, 11}});
    const int32_t badPoint = addSurface(model, up, {}, {{0, 9999, 4}});
    const int32_t sound = addSurface(model, up, {}, {{3, 10}});
    // Node 3 (poolPast's) runs past the pool, node 4 starts before it; a node names a surface that is not
    // there, and one a negative surface, both on the floor's points.
    model.nodes[3].firstVert = static_cast<int32_t>(model.verts.size()) - 1;
    model.nodes[4].firstVert = -3;
    for (int32_t surf : {50, -2}) {
        BspNode node = model.nodes[0];
        node.surf = surf;
        model.nodes.push_back(node);
    }
    // Every surface lies in the floor's plane, so that each bad one would pass the coplanar test too.
    for (int32_t kind = 0; kind <= 4; ++kind) {
        SurfaceSelection selection{0};
        selectAdjacentSurfaces(model, selection, kind);
        const SurfaceSelection expected = kind == AdjacentWalls || kind == AdjacentSlants
                                              ? SurfaceSelection{0}
                                              : SurfaceSelection{0, sound};
        EXPECT_EQ(selection, expected) << "kind " << kind;
    }
    for (int32_t start : {badBase, badNormal, poolPast, poolNegative, badPoint})
        for (int32_t kind = 0; kind <= 4; ++kind) {
            SurfaceSelection selection{start};
            selectAdjacentSurfaces(model, selection, kind);
            EXPECT_EQ(selection, SurfaceSelection{start}) << "surface " << start << " kind " << kind;
        }
}

// The oracle: a breadth-first fill over an index from each point to the surfaces whose nodes hold it,
// with the kinds' tests written out again.
SurfaceSelection fillByPointIndex(const UModel& model, const SurfaceSelection& start, int32_t kind) {
    std::map<int32_t, std::set<int32_t>> surfacesAt;
    std::map<int32_t, std::set<int32_t>> pointsOf;
    for (const BspNode& node : model.nodes)
        for (int32_t k = 0; k < node.vertexCount; ++k) {
            surfacesAt[model.verts[node.firstVert + k].pointIndex].insert(node.surf);
            pointsOf[node.surf].insert(model.verts[node.firstVert + k].pointIndex);
        }
    auto normal = [&](int32_t s) { return model.vectors[model.surfs[s].normalVector]; };
    auto base = [&](int32_t s) { return model.points[model.surfs[s].basePoint]; };
    auto wanted = [&](int32_t s) {
        const float z = std::fabs(normal(s).z);
        switch (kind) {
        case 0:
            return true;
        case 1:
            for (int32_t t : start) {
                const Vector n = normal(t), d = base(s) - base(t);
                if (std::fabs(n.x * normal(s).x + n.y * normal(s).y + n.z * normal(s).z - 1.0f) <= 0.02f &&
                    std::fabs(n.x * d.x + n.y * d.y + n.z * d.z) <= 0.1f)
                    return true;
            }
            return false;
        case 2:
            return z < 0.1f;
        case 3:
            return z > 0.85f;
        default:
            return z >= 0.1f && z <= 0.85f;
        }
    };
    SurfaceSelection result = start;
    std::deque<int32_t> queue(start.begin(), start.end());
    while (!queue.empty()) {
        const int32_t s = queue.front();
        queue.pop_front();
        for (int32_t p : pointsOf[s])
            for (int32_t t : surfacesAt[p])
                if (result.count(t) == 0 && wanted(t)) {
                    result.insert(t);
                    queue.push_back(t);
                }
    }
    return result;
}

TEST(SurfaceSelectionRandomModels, AdjacencyMatchesABreadthFirstFill) {
    std::mt19937 random(59);
    const std::vector<Vector> normals{{0, 0, 1},   {0, 0, -1},   {1, 0, 0},    {0, -1, 0}, {0.6f, 0, 0.8f},
                                      slope(0.1f), slope(0.85f), slope(0.05f), slope(0.9f)};
    const std::vector<float> heights{0.0f, 0.05f, 0.5f, 16.0f};
    size_t grown = 0;
    for (int round = 0; round < 200; ++round) {
        UModel model;
        const int32_t pointCount = 20 + static_cast<int32_t>(random() % 60);
        model.points.assign(static_cast<size_t>(pointCount), Vector{});
        const int32_t surfCount = 5 + static_cast<int32_t>(random() % 40);
        for (int32_t s = 0; s < surfCount; ++s) {
            auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
            std::vector<std::vector<int32_t>> pools(1 + pick(2));
            for (std::vector<int32_t>& pool : pools)
                for (size_t k = 0, n = 3 + pick(2); k < n; ++k)
                    pool.push_back(static_cast<int32_t>(pick(static_cast<size_t>(pointCount))));
            const Vector n = normals[pick(normals.size())];
            const float h = heights[pick(heights.size())];
            const int32_t made = addSurface(model, n, n * h, {});
            for (const std::vector<int32_t>& pool : pools) {
                BspNode node;
                node.surf = made;
                node.firstVert = static_cast<int32_t>(model.verts.size());
                node.vertexCount = static_cast<uint8_t>(pool.size());
                for (int32_t p : pool)
                    model.verts.push_back({p, -1});
                model.nodes.push_back(node);
            }
        }
        SurfaceSelection start;
        for (size_t k = 0, n = 1 + random() % 3; k < n; ++k)
            start.insert(static_cast<int32_t>(random() % static_cast<uint32_t>(surfCount)));
        for (int32_t kind = 0; kind <= 4; ++kind) {
            SurfaceSelection selection = start;
            selectAdjacentSurfaces(model, selection, kind);
            ASSERT_EQ(selection, fillByPointIndex(model, start, kind))
                << "round " << round << " kind " << kind;
            grown += selection.size() - start.size();
        }
    }
    // The models are joined enough for the fills to grow, so that the comparison says something.
    EXPECT_GT(grown, 1000u);
}

} // namespace
} // namespace hv::editor
