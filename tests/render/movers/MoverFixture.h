#pragma once

// Movers built from the in-memory Engine classes, each with a brush model of its own polygons, drawn on
// the actor-drawing device (texture names 100 + n, default texture 7).

#include "geometry/Poly.h"
#include "package/resources/UPolys.h"
#include "render/actors/ActorDrawFixture.h"
#include "support/ClassBuilder.h"

#include <string>
#include <vector>

namespace hv::test {

class MoverTest : public ActorDrawTest {
protected:
    // A mover at the location whose brush holds the polygons and, when given, these lightmap records.
    UObject* mover(std::vector<Poly> polys, Vector location = {}, std::vector<LightMapIndex> lightMaps = {}) {
        UObject* a = actor("Engine.Mover");
        UModel* brush = brushModel(std::move(polys), std::move(lightMaps));
        setScriptValue(a, offsets::Actor::Brush, static_cast<UObject*>(brush));
        setScriptValue(a, offsets::Actor::Location, location);
        setScriptValue<uint8_t>(a, offsets::Actor::DrawType, 3);
        return a;
    }

    UModel* brushModel(std::vector<Poly> polys, std::vector<LightMapIndex> lightMaps = {}) {
        const std::string n = std::to_string(++brushes_);
        auto* brush = makeObject<UModel>("MoverBrush" + n);
        brush->polys = makeObject<UPolys>("MoverPolys" + n);
        brush->polys->polys = std::move(polys);
        brush->lightMaps = std::move(lightMaps);
        return brush;
    }

    // A polygon with texture axes x and y from its first vertex, facing +z unless told otherwise; lightMap is
    // the index the light build leaves in the polygon.
    static Poly poly(std::vector<Vector> vertices, UTexture* t = nullptr, uint32_t flags = 0,
                     int32_t lightMap = -1, Vector normal = {0, 0, 1}) {
        Poly p;
        p.vertices = std::move(vertices);
        p.base = p.vertices.empty() ? Vector{} : p.vertices.front();
        p.normal = normal;
        p.textureU = {1, 0, 0};
        p.textureV = {0, 1, 0};
        p.texture = t;
        p.polyFlags = flags;
        p.brushPoly = lightMap;
        return p;
    }

    // The square [0, size]² at z = 0, counter-clockwise from above.
    static std::vector<Vector> floor(float size) {
        return {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    }

    // A lightmap record of w × h samples `spacing` apart at the polygon's base point.
    static LightMapIndex lightMap(int32_t w, int32_t h, float spacing = 16.0f) {
        LightMapIndex map;
        map.samplesU = w;
        map.samplesV = h;
        map.spacingU = spacing;
        map.spacingV = spacing;
        return map;
    }

    // One frame light of radius 100 and colour 0.1 in the renderer's light list.
    void frameLight(UObject* light, Vector at, uint8_t effect = 0) {
        LightRecord record;
        record.location = at;
        record.radius = 100.0f;
        record.radiusSquared = 10000.0f;
        record.effect = effect;
        probe().lights.push_back(light);
        probe().lightRecords.push_back(record);
        probe().lightColours.push_back({0.1f, 0.1f, 0.1f});
    }

    MoverRenderCache& record(UObject* a) { return probe().moverCache.at(a); }

    void draw(UObject* a) {
        SceneRenderer::View v = view();
        scene->drawMover(a, v);
    }

    static Vector position(const WorldVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
    static RgbColour colour(const WorldVertex& v) { return {v.color[0], v.color[1], v.color[2]}; }

private:
    int brushes_ = 0;
};

} // namespace hv::test
