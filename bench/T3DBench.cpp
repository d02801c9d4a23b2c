/*
 * Times the writing of a set of actors to map text and the reading of that text back into a level.
 * Both benchmarks start from the same kind of set, built directly in memory: the script classes
 * are prepared first, then property values are written as raw bytes at the bound offsets. Only the
 * conversion itself is timed; building the actors, and for the import also making the text,
 * happens before the loop.
 */
#include "core/UClass.h"
#include "geometry/Poly.h"
#include "mapfiles/T3DImport.h"
#include "mapfiles/T3DWriter.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

// T3D text of a thousand actors, as copy and paste move them: 700 lights with a location, brightness and
// tag, 200 triggers based on a light of the same set and 100 static box brushes with their polygons.

namespace {

using hv::Vector;

// Works once per process; later calls return at once, as the classes and their registration are
// shared by both benchmarks.
void prepareClasses() {
    static bool prepared = false;
    if (prepared)
        return;
    hv::registerEngineResources();
    hv::test::buildScriptClasses({"Engine"});
    hv::UClass* actor = hv::test::scriptClass("Engine.Actor");
    // Given the outer of Actor, so that the lookups of "Engine.Model" and "Engine.Polys" in
    // thousandActors() have classes to find.
    for (const char* name : {"Model", "Polys"})
        hv::createSubclass(hv::test::scriptClass("Object"), hv::Name(name))->outer = actor->outer;
    actor->findProperty(hv::Name("Brush"))->propertyFlags |= 0x8;
    // The classes live in no package file, so the bare names of the text find them here.
    for (const char* name : {"Light", "Trigger", "Brush"})
        hv::objectSystem().classes.emplace(hv::Name(name), hv::test::scriptClass(name));
    // The offsets used with put() are bound here, so the classes have to be built before and no
    // actor filled in earlier.
    hv::ClassOffsetResolver resolver;
    hv::bindEngineOffsets(resolver);
    prepared = true;
}

hv::Poly quad(Vector a, Vector b, Vector c, Vector d) {
    hv::Poly poly;
    poly.vertices = {a, b, c, d};
    poly.base = a;
    poly.finalize();
    return poly;
}

// Faces in the order x = s, x = 0, y = s, y = 0, z = s, z = 0. The corners are ordered so that the
// cross product of a face's first two edges points out of the box; a new face has to keep to that.
std::vector<hv::Poly> boxFaces(float s) {
    return {
        quad({s, 0, 0}, {s, s, 0}, {s, s, s}, {s, 0, s}), quad({0, 0, s}, {0, s, s}, {0, s, 0}, {0, 0, 0}),
        quad({0, s, 0}, {0, s, s}, {s, s, s}, {s, s, 0}), quad({s, 0, 0}, {s, 0, s}, {0, 0, s}, {0, 0, 0}),
        quad({0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}), quad({0, s, 0}, {s, s, 0}, {s, 0, 0}, {0, 0, 0})};
}

// Copies sizeof(T) bytes with no conversion, so T must be the property's stored type. Brightness
// is therefore cast to uint8_t: an int would overwrite the three bytes after it.
template <class T> void put(hv::UObject* object, uint64_t offset, const T& value) {
    std::memcpy(object->propertyBlock + offset, &value, sizeof value);
}

std::vector<hv::UObject*> thousandActors() {
    prepareClasses();
    static int sets = 0;
    // Tells the sets apart by name: the first light is Lamp1_0 in the first set and Lamp2_0 in the
    // second.
    const std::string tag = std::to_string(++sets) + "_";
    hv::UObject* map = hv::test::package("BenchMap");
    std::vector<hv::UObject*> actors;
    for (int i = 0; i < 700; ++i) {
        hv::UObject* light = hv::test::makeScriptObject("Engine.Light", "Lamp" + tag + std::to_string(i));
        light->outer = map;
        put(light, hv::offsets::Actor::Location, Vector{16.0f * i, -8.5f * i, 128});
        // Wraps to fit the byte: light 300 gets 44.
        put(light, hv::offsets::Actor::LightBrightness, static_cast<uint8_t>(i % 256));
        put(light, hv::offsets::Actor::Tag, hv::Name("Lamp" + std::to_string(i % 10)));
        actors.push_back(light);
    }
    for (int i = 0; i < 200; ++i) {
        hv::UObject* trigger = hv::test::makeScriptObject("Engine.Trigger", "Gate" + tag + std::to_string(i));
        trigger->outer = map;
        put(trigger, hv::offsets::Actor::Location, Vector{32.0f * i, 0, 0});
        // The lights fill the first 700 places of the list, and the last trigger takes light 199 ·
        // 3 = 597, so the index stays among them.
        put(trigger, hv::offsets::Actor::Base, actors[static_cast<size_t>(i * 3)]);
        actors.push_back(trigger);
    }
    for (int i = 0; i < 100; ++i) {
        const std::string name = "Box" + tag + std::to_string(i);
        hv::UObject* brush = hv::test::makeScriptObject("Engine.Brush", name);
        brush->outer = map;
        auto* model = hv::test::makeObject<hv::UModel>(name + "Model", map, hv::findClass("Engine.Model"));
        model->polys = hv::test::makeObject<hv::UPolys>(name + "Polys", map, hv::findClass("Engine.Polys"));
        model->polys->polys = boxFaces(64.0f + i);
        // T is spelled out so that a UObject pointer is stored, not a UModel one.
        put<hv::UObject*>(brush, hv::offsets::Actor::Brush, model);
        put<uint32_t>(brush, hv::offsets::Actor::bStatic, 1);
        put(brush, hv::offsets::Actor::Location, Vector{0, 256.0f * i, 0});
        actors.push_back(brush);
    }
    return actors;
}

void BM_T3DExport1kActors(benchmark::State& state) {
    const std::vector<hv::UObject*> actors = thousandActors();
    // The actors do not change, so the length of the last text stands for every iteration.
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = hv::exportT3DMap(actors);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_T3DExport1kActors)->Unit(benchmark::kMillisecond);

// Each paste creates its thousand actors, 100 models and 100 polygon lists anew, as the editor's does.
void BM_T3DImport1kActors(benchmark::State& state) {
    const std::string text = hv::exportT3DMap(thousandActors());
    auto* level = hv::test::makeObject<hv::ULevel>("BenchLevel", hv::test::package("BenchMap"));
    for (auto _ : state) {
        // Each paste starts with an empty actor list, so the level does not grow from one
        // iteration to the next.
        level->actors.clear();
        const std::vector<hv::UObject*> made = hv::importT3D(*level, text, hv::T3DImportMode::Merge);
        // An import that drops actors would look fast; it is reported as an error instead.
        if (made.size() != 1000)
            state.SkipWithError("not every actor was imported");
        benchmark::DoNotOptimize(made.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_T3DImport1kActors)->Unit(benchmark::kMillisecond);

} // namespace
