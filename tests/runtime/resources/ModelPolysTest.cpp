/*
 * Exercises the operations on a model's Polys object: making it on demand, taking bounds from its
 * list, building the tree, merging coplanar polygons and emptying. The tests get the object from
 * ensurePolys, which also stores it in the model, and push finalized polygons straight into its
 * list. The fixture bootstraps the core and registers the resource factories before each test body
 * runs.
 */
#include "runtime/package/PackageFixture.h"

#include "geometry/BuildContext.h"
#include "geometry/PolyFlags.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

class ModelPolys : public ::testing::Test {
protected:
    void SetUp() override {
        packages.bootstrapCore();
        registerEngineResources();
    }
    test::PackageFixture packages;
};

TEST_F(ModelPolys, EnsurePolysMakesALoadedPolysObjectInTheModelsPackage) {
    UObject* package = test::makeObject<UObject>("MyLevel");
    // The Level between model and package tells the two apart: the new object must land under
    // MyLevel, not under the model's direct outer.
    UObject* level = test::makeObject<UObject>("Level", package);
    auto* model = test::makeObject<UModel>("Model", level);
    UPolys* polys = ensurePolys(*model);
    ASSERT_NE(polys, nullptr);
    EXPECT_EQ(model->polys, polys);
    EXPECT_EQ(polys->outer, package);
    EXPECT_EQ(polys->objectFlags, 0x70001u);
    EXPECT_EQ(polys->loaded, 1);
    EXPECT_FALSE(polys->name.isNone());
    // A second call hands back the object already held, so polygons added to it stay in use.
    EXPECT_EQ(ensurePolys(*model), polys);
}

TEST_F(ModelPolys, AModelWithoutOuterGetsNoPolysObject) {
    auto* model = test::makeObject<UModel>("Loose");
    EXPECT_EQ(ensurePolys(*model), nullptr);
    EXPECT_EQ(model->polys, nullptr);
}

TEST_F(ModelPolys, BuildsBoundsAndTheTreeFromThePolysList) {
    BuildContext build;
    UObject* package = test::makeObject<UObject>("Brushes");
    auto* model = test::makeObject<UModel>("Brush", package);
    UPolys* polys = ensurePolys(*model);
    ASSERT_NE(polys, nullptr);
    Poly poly;
    poly.vertices = {{0, 0, 2}, {4, 0, 2}, {4, 4, 2}};
    poly.polyFlags = PolyFlags::SplitFragment;
    ASSERT_EQ(poly.finalize(), 0);
    polys->polys.push_back(poly);

    // The triangle spans x from 0 to 4, hence a max.x of 4.
    updateBounds(*model);
    EXPECT_EQ(model->boundingBox.isValid, 1);
    EXPECT_EQ(model->boundingBox.max.x, 4.0f);

    buildBsp(build, *model, Good, 15, Fresh);
    // A single polygon has nothing to split it, so the tree is one node.
    ASSERT_EQ(model->nodes.size(), 1u);
    EXPECT_EQ(model->surfs.at(0).polyFlags, 0u); // the split mark is not carried into the surface

    emptyModel(*model, true, true);
    EXPECT_TRUE(polys->polys.empty());
    EXPECT_TRUE(model->nodes.empty());
}

TEST_F(ModelPolys, MergesTheCoplanarsOfThePolysList) {
    auto* model = test::makeObject<UModel>("Merged", test::makeObject<UObject>("Brushes"));
    mergeCoplanars(*model, false, false); // no Polys object: nothing to do
    UPolys* polys = ensurePolys(*model);
    ASSERT_NE(polys, nullptr);
    for (float x : {0.0f, 4.0f}) {
        Poly poly;
        // Two 4 by 4 squares, x from 0 to 4 and from 4 to 8, share the edge at x = 4. Merged they
        // form one 8 by 4 rectangle; a vertex count of 4 shows that the two seam points are gone
        // as well.
        poly.vertices = {{x, 0, 0}, {x + 4, 0, 0}, {x + 4, 4, 0}, {x, 4, 0}};
        ASSERT_EQ(poly.finalize(), 0);
        poly.link = 0;
        polys->polys.push_back(poly);
    }
    mergeCoplanars(*model, true, false);
    ASSERT_EQ(polys->polys.size(), 1u);
    EXPECT_EQ(polys->polys[0].vertices.size(), 4u);
}

} // namespace
} // namespace hv
