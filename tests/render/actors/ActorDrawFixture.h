#pragma once

// A renderer on a device that logs the state and draw calls of streamed actor drawing (with the vertices
// of every streamed draw and the tiles of its canvas), a world that tests fill in, and actors, textures
// and lights built from the in-memory Engine classes.

#include "package/resources/Canvas2D.h"
#include "render/SceneNames.h"
#include "render/scene/SceneFixture.h"
#include "world/World.h"

#include <functional>
#include <map>

namespace hv::test {

template <class T> T scriptValue(const UObject* object, uint64_t offset) {
    T value{};
    std::memcpy(&value, object->propertyBlock + offset, sizeof value);
    return value;
}

struct CanvasTile {
    UTexture* texture = nullptr;
    uint8_t style = 0;
    bool smooth = false;
    float x = 0, y = 0, w = 0, h = 0, texU = 0, texV = 0, texUL = 0, texVL = 0;
    CanvasColor color;
};

class TileCanvas : public Canvas2D {
public:
    std::vector<CanvasTile> tiles;
    float width() override { return 640; }
    float height() override { return 480; }
    void setClip(float, float, float, float) override {}
    void clearClip() override {}
    void drawTile(UTexture* texture, uint8_t style, bool smooth, float x, float y, float w, float h,
                  float texU, float texV, float texUL, float texVL, CanvasColor color) override {
        tiles.push_back({texture, style, smooth, x, y, w, h, texU, texV, texUL, texVL, color});
    }
    void drawRect(uint8_t, float, float, float, float, CanvasColor) override {}
    void drawLine(float, float, float, float, CanvasColor) override {}
};

// Texture entries are made on first use: name 100 + n for the n-th texture asked, the texture's own
// size. animationFrame answers the texture unless `frames` maps it elsewhere.
class ActorDrawDevice : public RecordingRenderDevice {
public:
    std::vector<std::vector<WorldVertex>> streamed;
    std::vector<std::vector<DeviceLight>> lightLists;
    std::map<UTexture*, UTexture*> frames;
    TileCanvas tileCanvas;

    uint32_t nameOf(UTexture* t) { return textureEntry(t)->name; }

    void setOcclusionClass(uint8_t c) override { add("setOcclusionClass", {double(c)}); }
    void depthTest(bool e) override { add("depthTest", {double(e)}); }
    void depthFunc(uint8_t f) override { add("depthFunc", {double(f)}); }
    void culling(bool e) override { add("culling", {double(e)}); }
    void frontFace(bool cw) override { add("frontFace", {double(cw)}); }
    void useWorldProgram() override { add("useWorldProgram", {}); }
    void viewProjection(const float*) override { add("viewProjection", {}); }
    void flags(uint32_t f) override { add("flags", {double(f)}); }
    void pan(float u, float v) override { add("pan", {u, v}); }
    void tint(float r, float g, float b, float a) override { add("tint", {r, g, b, a}); }
    void dynamicLights(const std::vector<DeviceLight>& lights) override {
        lightLists.push_back(lights);
        add("dynamicLights", {double(lights.size())});
    }
    void bindTexture(uint32_t t) override { add("bindTexture", {double(t)}); }
    void bindLightmap(uint32_t t) override { add("bindLightmap", {double(t)}); }
    void drawStreamed(const std::vector<WorldVertex>& v, uint8_t primitive) override {
        streamed.push_back(v);
        add("drawStreamed", {double(v.size()), double(primitive)});
    }
    UTexture* animationFrame(UTexture* t) override {
        const auto it = frames.find(t);
        return it == frames.end() ? t : it->second;
    }
    const GLTextureEntry* textureEntry(UTexture* t) override {
        if (!t)
            return nullptr;
        auto [it, added] = entries_.try_emplace(t);
        if (added) {
            it->second.name = 100 + static_cast<uint32_t>(entries_.size() - 1);
            it->second.width = static_cast<int32_t>(t->width());
            it->second.height = static_cast<int32_t>(t->height());
        }
        return &it->second;
    }
    uint32_t defaultTexture() override { return 7; }
    Canvas2D* canvas() override { return &tileCanvas; }

    // The logged calls from `first` on, as "name(arg,arg)" texts.
    std::vector<std::string> trace(size_t first = 0) const {
        std::vector<std::string> out;
        for (size_t i = first; i < calls.size(); ++i) {
            std::string text = calls[i].name + "(";
            for (size_t j = 0; j < calls[i].args.size(); ++j) {
                std::string number = std::to_string(calls[i].args[j]);
                number.erase(number.find_last_not_of('0') + 1);
                if (number.back() == '.')
                    number.pop_back();
                text += (j ? "," : "") + number;
            }
            out.push_back(text + ")");
        }
        return out;
    }

private:
    void add(const char* name, std::vector<double> args) { calls.push_back({name, std::move(args)}); }
    std::map<UTexture*, GLTextureEntry> entries_;
};

// A running world whose line checks answer what the test says: `blocker` gets the trace flags and the
// segment's end and returns the actor hit, or null for no hit.
class FakeWorld : public World {
public:
    std::function<UObject*(uint32_t flags, const Vector& end)> blocker;
    bool singleLineCheck(TraceHit& hit, const Vector&, const Vector& end, const Vector&, UObject*,
                         uint32_t flags) override {
        hit = TraceHit{};
        hit.location = end;
        hit.actor = blocker ? blocker(flags, end) : nullptr;
        if (hit.actor)
            hit.time = 0.5f;
        return hit.actor != nullptr;
    }
};

class ActorDrawTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto recording = std::make_unique<ActorDrawDevice>();
        draws = recording.get();
        scene = std::make_unique<SceneRenderer>(std::move(recording));
        device = draws;
    }

    void TearDown() override {
        world.reset();
        SceneTest::TearDown();
    }

    // A view at the origin looking along +x (right is +y, up +z), 90 degrees wide.
    SceneRenderer::View view() {
        SceneRenderer::View v;
        scene->makeView(v, {0, 0, 0}, Coords{}, 90.0f, 4.0f);
        return v;
    }

    UObject* actor(const char* cls = "Engine.Actor") {
        return makeScriptObject(cls, "Actor" + std::to_string(++actors_));
    }

    ActorDrawDevice* draws = nullptr;
    std::unique_ptr<FakeWorld> world;

private:
    int actors_ = 0;
};

} // namespace hv::test
