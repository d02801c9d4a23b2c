#pragma once

#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/scene/SceneRenderer.h"
#include "render/support/SceneRendererProbe.h"
#include "support/RecordingRenderDevice.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace hv::test {

template <class T> void setScriptValue(UObject* object, uint64_t offset, const T& value) {
    std::memcpy(object->propertyBlock + offset, &value, sizeof value);
}

// A renderer on a recording device, with the Engine classes built and bound, and small levels made in
// memory: points, vectors, surfaces and nodes added one by one.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareEngineAndFireClasses();
        auto recording = std::make_unique<RecordingRenderDevice>();
        device = recording.get();
        scene = std::make_unique<SceneRenderer>(std::move(recording));
        level = std::make_unique<ULevel>();
        model = std::make_unique<UModel>();
        level->model = model.get();
        model->zones.resize(64);
    }

    void TearDown() override { scene.reset(); }

    // A ZoneInfo lit white at this ambient brightness, placed in the zone table when a zone is given.
    UObject* zoneInfo(uint8_t brightness, int zone = -1, bool fog = false) {
        UObject* actor = makeScriptObject("Engine.ZoneInfo", "Zone" + std::to_string(++count_));
        setScriptValue<uint8_t>(actor, offsets::ZoneInfo::AmbientBrightness, brightness);
        setScriptValue<uint8_t>(actor, offsets::ZoneInfo::AmbientSaturation, 255);
        setScriptValue<uint32_t>(actor, offsets::ZoneInfo::bFogZone, fog ? 1 : 0);
        if (zone >= 0)
            model->zones[static_cast<size_t>(zone)].zoneActor = actor;
        return actor;
    }

    UObject* levelInfo() {
        return makeScriptObject("Engine.LevelInfo", "LevelInfo" + std::to_string(++count_));
    }

    // A texture with one mip of the given size (no pixel data).
    UTexture* texture(uint32_t width, uint32_t height, float drawScale = 0.0f,
                      const char* cls = "Engine.Texture") {
        auto* t = dynamic_cast<UTexture*>(makeScriptObject(cls, "Texture" + std::to_string(++count_)));
        EXPECT_NE(t, nullptr);
        MipMap mip;
        mip.uSize = width;
        mip.vSize = height;
        t->mips.push_back(mip);
        setScriptValue(t, offsets::Texture::DrawScale, drawScale);
        return t;
    }

    int32_t addVector(Vector v) {
        model->vectors.push_back(v);
        return static_cast<int32_t>(model->vectors.size() - 1);
    }

    // A surface with texture axes x and y (unit length) and the given normal and base point.
    int32_t addSurface(UObject* tex, uint32_t flags, Vector normal = {0, 0, 1}, Vector base = {},
                       int32_t lightMap = -1) {
        BspSurf s;
        s.texture = tex;
        s.polyFlags = flags;
        s.normalVector = addVector(normal);
        s.textureUVector = addVector({1, 0, 0});
        s.textureVVector = addVector({0, 1, 0});
        model->points.push_back(base);
        s.basePoint = static_cast<int32_t>(model->points.size() - 1);
        s.lightMap = lightMap;
        model->surfs.push_back(s);
        return static_cast<int32_t>(model->surfs.size() - 1);
    }

    // A node of the surface holding the polygon, with back and front zones; its pool follows the others.
    int32_t addNode(int32_t surf, const std::vector<Vector>& polygon, uint8_t backZone = 0,
                    uint8_t frontZone = 0) {
        BspNode node;
        node.surf = surf;
        node.zone = {backZone, frontZone};
        node.firstVert = static_cast<int32_t>(model->verts.size());
        node.vertexCount = static_cast<uint8_t>(polygon.size());
        for (const Vector& p : polygon) {
            model->points.push_back(p);
            model->verts.push_back({static_cast<int32_t>(model->points.size() - 1), -1});
        }
        model->nodes.push_back(node);
        return static_cast<int32_t>(model->nodes.size() - 1);
    }

    // The square [x0, x0 + size] × [y0, y0 + size] at height z, counter-clockwise seen from above.
    static std::vector<Vector> square(float x0, float y0, float size, float z = 0.0f) {
        return {{x0, y0, z}, {x0 + size, y0, z}, {x0 + size, y0 + size, z}, {x0, y0 + size, z}};
    }

    void build(std::vector<UObject*> actors = {}) { scene->buildLevelGeometry(level.get(), actors); }

    // The renderer's private state, for the checks that reach past its operations.
    SceneRendererProbe probe() const { return SceneRendererProbe(*scene); }

    const LevelGeometry& geometry() const { return probe().levelGeometry; }

    static Vector position(const WorldVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

    RecordingRenderDevice* device = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<ULevel> level;
    std::unique_ptr<UModel> model;

private:
    int count_ = 0;
};

} // namespace hv::test
