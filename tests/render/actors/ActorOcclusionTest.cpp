#include "package/resources/UMesh.h"
#include "render/actors/ActorDrawFixture.h"
#include "support/ClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace hv {
namespace {

// Query ids count up from 40; a test decides which results are ready and what they say.
class QueryDevice : public test::ActorDrawDevice {
public:
    std::map<uint32_t, bool> ready; // results available now, by query
    std::vector<WorldVertex> uploaded;
    uint32_t nextQuery = 40;

    uint32_t createQuery() override {
        add("createQuery", {double(nextQuery)});
        return nextQuery++;
    }
    void deleteQuery(uint32_t q) override { add("deleteQuery", {double(q)}); }
    void beginQuery(uint32_t q) override { add("beginQuery", {double(q)}); }
    void endQuery() override { add("endQuery", {}); }
    bool queryResult(uint32_t q, bool* visible) override {
        const auto it = ready.find(q);
        if (it == ready.end())
            return false;
        *visible = it->second;
        ready.erase(it);
        return true;
    }
    void uploadStreamed(const std::vector<WorldVertex>& v) override {
        uploaded = v;
        add("uploadStreamed", {double(v.size())});
    }
    void drawStreamedRange(int first, int count) override {
        add("drawStreamedRange", {double(first), double(count)});
    }
    void colourWrite(bool on) override { add("colourWrite", {double(on)}); }
    void depthWrite(bool on) override { add("depthWrite", {double(on)}); }

    // The ids of the queries begun since the log was last cleared.
    std::vector<uint32_t> begun() const {
        std::vector<uint32_t> out;
        for (const Call& c : calls)
            if (c.name == "beginQuery")
                out.push_back(static_cast<uint32_t>(c.args[0]));
        return out;
    }

private:
    void add(const char* name, std::vector<double> args) { calls.push_back({name, std::move(args)}); }
};

// Mesh actors whose mesh cache holds a built sphere of radius 20 about their location, in an empty level
// with a LevelInfo at time 9; the camera is at the origin looking along +x over a 640 × 480 output.
class ActorOcclusion : public test::ActorDrawTest {
protected:
    void SetUp() override {
        ActorDrawTest::SetUp();
        auto recording = std::make_unique<QueryDevice>();
        queries = recording.get();
        scene = std::make_unique<SceneRenderer>(std::move(recording));
        draws = queries;
        device = queries;
        info = levelInfo();
        test::setScriptValue(info, offsets::LevelInfo::TimeSeconds, 9.0f);
        actors = {info};
        build(actors);
        scene->beginFrame(640, 480);
    }

    UObject* mesh(Vector at, bool cached = true) {
        UObject* a = actor();
        test::setScriptValue<uint8_t>(a, offsets::Actor::DrawType, 2);
        test::setScriptValue(a, offsets::Actor::DrawScale, 1.0f);
        test::setScriptValue(a, offsets::Actor::Location, at);
        UObject* m = test::makeObject<UMesh>("Mesh" + std::to_string(++meshes_));
        test::setScriptValue<UObject*>(a, offsets::Actor::Mesh, m);
        if (cached) {
            MeshRenderCache& entry = probe().meshCache[{a, m, a}];
            entry.geometryValid = true;
            entry.positions.assign(64, Vector{});
            entry.transform.xAxis = {1, 0, 0};
            entry.boundsRadius = 20.0f;
        }
        actors.push_back(a);
        return a;
    }

    // One full-pane frame of the given slot.
    void frame(int slot = 0, Vector eye = {}) {
        queries->calls.clear();
        scene->renderScene(level.get(), actors, eye, {}, nullptr, 90.0f, 0, 0, 640, 480, slot);
    }

    static float stamp(const UObject* a) {
        return test::scriptValue<float>(a, offsets::Actor::LastRenderTime);
    }

    // The actors of the last actor pass (the main view's).
    bool drawn(const UObject* a) const {
        return std::count(probe().visibleActors.begin(), probe().visibleActors.end(), a) == 1;
    }

    void clearStamp(UObject* a) { test::setScriptValue(a, offsets::Actor::LastRenderTime, 0.0f); }

    QueryDevice* queries = nullptr;
    UObject* info = nullptr;
    std::vector<UObject*> actors;

private:
    int meshes_ = 0;
};

TEST_F(ActorOcclusion, FirstSightDrawsUnconfirmedAndQueriesOnce) {
    UObject* a = mesh({1000, 0, 0});
    UObject* plain = actor();
    test::setScriptValue(plain, offsets::Actor::Location, Vector{500, 0, 0});
    actors.push_back(plain);
    frame();
    EXPECT_TRUE(drawn(a));
    EXPECT_EQ(stamp(a), 0.0f) << "unconfirmed in a full view";
    EXPECT_EQ(stamp(plain), 9.0f) << "everything else is stamped";
    std::vector<std::string> trace = queries->trace();
    const auto upload = std::find(trace.begin(), trace.end(), "uploadStreamed(36)");
    ASSERT_NE(upload, trace.end());
    EXPECT_EQ(
        std::vector<std::string>(upload - 5, upload + 6),
        (std::vector<std::string>{"blendMode(0)", "flags(0)", "depthWrite(0)", "colourWrite(0)", "culling(0)",
                                  "uploadStreamed(36)", "beginQuery(40)", "drawStreamedRange(0,36)",
                                  "endQuery()", "colourWrite(1)", "depthWrite(1)"}));

    // Still no result: the query stays in flight, nothing new is issued, the actor is drawn unstamped.
    frame();
    EXPECT_TRUE(drawn(a));
    EXPECT_EQ(stamp(a), 0.0f);
    EXPECT_TRUE(queries->begun().empty());
    trace = queries->trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "createQuery(40)"), 0);

    // A visible result: drawn, stamped, asked again with the same query object.
    queries->ready[40] = true;
    frame();
    EXPECT_TRUE(drawn(a));
    EXPECT_EQ(stamp(a), 9.0f);
    EXPECT_EQ(queries->begun(), (std::vector<uint32_t>{40}));
}

TEST_F(ActorOcclusion, QueryBoxIsTheSphereBoxGrownBy48) {
    mesh({1000, 100, -50});
    frame();
    const std::vector<WorldVertex>& v = queries->uploaded;
    ASSERT_EQ(v.size(), 36u);
    // half = 20 + 48; corner 0 is the low corner, 1 adds x, 3 adds x and y.
    const float lo[3] = {932, 32, -118}, hi[3] = {1068, 168, 18};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(v[0].position[k], lo[k]);
    EXPECT_EQ(v[1].position[0], hi[0]);
    EXPECT_EQ(v[1].position[1], lo[1]);
    EXPECT_EQ(v[2].position[0], hi[0]);
    EXPECT_EQ(v[2].position[1], hi[1]);
    EXPECT_EQ(v[2].position[2], lo[2]);
    // Every triangle lies in one face of the box, each face is covered by two triangles of equal area
    // that together fill it.
    std::map<std::pair<int, int>, double> faceArea;
    for (size_t t = 0; t < 36; t += 3) {
        int axis = -1, side = -1;
        for (int k = 0; k < 3; ++k)
            for (int s = 0; s < 2; ++s) {
                const float plane = s ? hi[k] : lo[k];
                if (v[t].position[k] == plane && v[t + 1].position[k] == plane &&
                    v[t + 2].position[k] == plane) {
                    axis = k;
                    side = s;
                }
            }
        ASSERT_GE(axis, 0) << "triangle " << t / 3;
        const Vector p0{v[t].position[0], v[t].position[1], v[t].position[2]};
        const Vector p1{v[t + 1].position[0], v[t + 1].position[1], v[t + 1].position[2]};
        const Vector p2{v[t + 2].position[0], v[t + 2].position[1], v[t + 2].position[2]};
        faceArea[{axis, side}] += std::sqrt(sizeSquared(cross(p1 - p0, p2 - p0))) / 2.0;
    }
    ASSERT_EQ(faceArea.size(), 6u);
    for (const auto& [face, area] : faceArea)
        EXPECT_DOUBLE_EQ(area, 136.0 * 136.0);
    for (const WorldVertex& w : v) {
        EXPECT_EQ(std::vector<float>(w.color, w.color + 4), (std::vector<float>{1, 1, 1, 1}));
        EXPECT_EQ(std::vector<float>(w.normal, w.normal + 3), (std::vector<float>{0, 0, 1}));
        EXPECT_EQ(w.uv[0] + w.uv[1] + w.lightmapUv[0] + w.lightmapUv[1] + w.fog[0] + w.fog[1] + w.fog[2],
                  0.0f);
    }
}

TEST_F(ActorOcclusion, InvisibleResultCullsForTwoFramesAfterItsIssue) {
    UObject* a = mesh({1000, 0, 0});
    UObject* b = mesh({1000, 300, 0});
    frame(); // slot frame 1: both queries issued (40, 41)
    queries->ready[40] = false;
    queries->ready[41] = true;
    frame(); // frame 2: a's result from frame 1 is invisible, 1 frame old
    EXPECT_FALSE(drawn(a));
    EXPECT_TRUE(drawn(b));
    EXPECT_EQ(queries->begun(), (std::vector<uint32_t>{40, 41})) << "new queries for both, in list order";
    EXPECT_EQ(queries->uploaded.size(), 72u);

    frame(); // frame 3: no new result, the old one is 2 frames old
    EXPECT_FALSE(drawn(a));
    EXPECT_TRUE(queries->begun().empty());

    clearStamp(a);
    frame(); // frame 4: 3 frames old, drawn again as unconfirmed
    EXPECT_TRUE(drawn(a));
    EXPECT_EQ(stamp(a), 0.0f);
    EXPECT_TRUE(queries->begun().empty()) << "its query is still in flight";

    queries->ready[40] = false;
    frame(); // frame 5: the query of frame 2 answers invisible, 3 frames old: drawn, asked again
    EXPECT_TRUE(drawn(a));
    EXPECT_EQ(queries->begun(), (std::vector<uint32_t>{40}));
}

TEST_F(ActorOcclusion, NoQueryForACloseEyeOrAnUnbuiltMesh) {
    struct Case {
        const char* what;
        Vector location;
        bool cached;
        bool queried;
        bool stamped;
    };
    // half + 32 = radius + 80 = 100 on every axis, strictly.
    const Case cases[] = {
        {"eye within 99 on every axis", {99, -99, 99}, true, false, true},
        {"eye 100 away on one axis", {100, 0, 0}, true, true, false},
        {"eye 100 away on z", {50, 0, -100}, true, true, false},
        {"no cached bounds", {1000, 0, 0}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UObject* a = mesh(c.location, c.cached);
        queries->calls.clear();
        SceneRenderer::View v = view();
        ++probe().frameCounter;
        scene->drawActors({a}, v, nullptr, true);
        EXPECT_EQ(!queries->begun().empty(), c.queried);
        EXPECT_TRUE(drawn(a));
        EXPECT_EQ(stamp(a), c.stamped ? 9.0f : 0.0f);
    }
}

TEST_F(ActorOcclusion, PanesKeepTheirOwnRecordsAndAges) {
    UObject* a = mesh({1000, 0, 0});
    const int32_t before = probe().frameCounter;
    frame(0); // slot 0 issues 40
    frame(1); // slot 1 issues 41
    EXPECT_EQ(probe().occlusionQueries.size(), 2u);
    queries->ready[40] = false;
    queries->ready[41] = true;
    frame(0); // slot 0: invisible, 1 of its frames old
    EXPECT_FALSE(drawn(a));
    frame(1); // slot 1 sees it
    EXPECT_TRUE(drawn(a));
    frame(1);
    frame(1);
    frame(0); // slot 0's result is 2 of its own frames old: still culled, whatever slot 1 drew
    EXPECT_FALSE(drawn(a));
    frame(0);
    EXPECT_TRUE(drawn(a)) << "3 of its frames old";
    EXPECT_EQ(probe().frameCounter - before, 8) << "the global counter counts every frame";

    queries->calls.clear();
    scene->releaseLevel();
    std::set<uint32_t> deleted;
    for (const auto& c : queries->calls)
        if (c.name == "deleteQuery")
            deleted.insert(static_cast<uint32_t>(c.args[0]));
    EXPECT_EQ(deleted, (std::set<uint32_t>{40, 41}));
    EXPECT_TRUE(probe().occlusionQueries.empty());
}

TEST_F(ActorOcclusion, FramesWithoutAnOcclusionPassAgeResultsToo) {
    UObject* a = mesh({1000, 0, 0});
    frame(); // 1: issued
    queries->ready[40] = false;
    frame(); // 2: invisible, culled
    EXPECT_FALSE(drawn(a));
    scene->setRenderMode(RenderMode::Wireframe);
    frame(); // 3: no occlusion pass, but a frame of the slot
    EXPECT_TRUE(queries->begun().empty());
    scene->setRenderMode(RenderMode::Textured);
    frame(); // 4: the result is 3 frames old
    EXPECT_TRUE(drawn(a));
}

TEST_F(ActorOcclusion, OnlyFullViewsQuery) {
    UObject* a = mesh({1000, 0, 0});
    queries->calls.clear();
    scene->renderScene(level.get(), actors, {}, {}, nullptr, 90.0f, 0, 0, 320, 480);
    EXPECT_TRUE(queries->begun().empty());
    EXPECT_EQ(stamp(a), 9.0f) << "a pane stamps what it draws";
    EXPECT_TRUE(probe().occlusionQueries.empty());
}

} // namespace
} // namespace hv
