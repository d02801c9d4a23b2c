/*
 * Builds the engine classes and the small map that the T3D tests work on, and supplies helpers to
 * make objects and compare texts. SetUp runs before each test and its order matters: classes are
 * built and adjusted first, then offsets are bound to them, and only then are the map's objects
 * made. The typed set and get of the header go through at(), which checks the range against the
 * object's property block.
 */
#include "T3DFixture.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "geometry/Poly.h"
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

namespace hv::test {

void T3DFixture::SetUp() {
    registerEngineResources();
    buildScriptClasses({"Engine"});
    UClass* actorClass = scriptClass("Engine.Actor");
    // These classes take Actor's outer, which puts them in the Engine package, where brushModel
    // looks them up as "Engine.Model" and "Engine.Polys".
    for (const char* name : {"Model", "Polys"})
        createSubclass(scriptClass("Object"), Name(name))->outer = actorClass->outer;
    for (const char* name : {"Outer", "ObjectFlags"})
        scriptClass("Object")->findProperty(Name(name))->propertyFlags |= 0x1000;
    actorClass->findProperty(Name("Brush"))->propertyFlags |= 0x8;
    // T3D text names classes bare; such names are found among the loaded packages' exports, and these
    // classes live in no package file, so they are entered where the lookup looks first.
    for (const char* name :
         {"Actor", "Light", "Brush", "Mover", "LevelInfo", "ZoneInfo", "Trigger", "Keypoint", "Texture"})
        objectSystem().classes.emplace(Name(name), scriptClass(name));
    // Tests reach actor properties through these offsets, so they are bound once the classes are
    // complete.
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);

    map = package("MyMap");
    level = makeObject<ULevel>("MyLevel", map);
    levelInfo = actor("Engine.LevelInfo", "LevelInfo0");
    builder = actor("Engine.Brush", "Brush0");
    level->actors = {levelInfo, builder};
}

// The actor is not added to the level's list; a test that wants it there appends it itself.
UObject* T3DFixture::actor(std::string_view className, std::string_view name) {
    UObject* made = makeScriptObject(className, name);
    made->outer = map;
    return made;
}

// The polygon list is named after the model: "Model2" gets "Model2Polys".
UModel* T3DFixture::brushModel(std::string_view name, std::vector<Poly> polys) {
    auto* model = makeObject<UModel>(name, map, findClass("Engine.Model"));
    model->polys = makeObject<UPolys>(std::string(name) + "Polys", map, findClass("Engine.Polys"));
    model->polys->polys = std::move(polys);
    return model;
}

// The outer is left as made and is not the map, so T3D text names such a texture as 'Test.Rock'.
UObject* T3DFixture::texture(std::string_view name) {
    return makeScriptObject("Engine.Texture", name);
}

namespace {

// Replaces what follows each `marker` up to the first of `stops` (or the end) by "*".
std::string masked(const std::string& text, std::string_view marker, std::string_view stops) {
    // With the marker "Name=" and a blank as a stop, "Name=Light3 X" becomes "Name=* X"; the stop
    // character itself is kept.
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, from)) {
        out.append(text, from, at + marker.size() - from);
        out += '*';
        from = text.find_first_of(stops, at + marker.size());
        // Without a stop character the value runs to the end of the text, and nothing is left to
        // copy.
        if (from == std::string::npos)
            return out;
    }
    return out.append(text, from, std::string::npos);
}

} // namespace

std::string T3DFixture::withoutNames(std::string text) {
    // The second pass handles object paths, turning Light'MyMap.Light3' into Light'MyMap.*'.
    return masked(masked(text, "Name=", " \r\n"), "'MyMap.", "'");
}

UModel* T3DFixture::brushOf(UObject* actor) {
    // Null when Brush is empty or holds something other than a model.
    return dynamic_cast<UModel*>(get<UObject*>(actor, offsets::Actor::Brush));
}

// Throws on a null object, a missing block or a range past its end, so a wrong offset fails the
// test instead of touching other memory.
uint8_t* T3DFixture::at(UObject* object, uint64_t offset, size_t size) {
    if (object == nullptr || object->propertyBlock == nullptr ||
        offset + size > static_cast<uint64_t>(object->propertyBlockSize))
        throw std::logic_error("property outside the block");
    return object->propertyBlock + offset;
}

Poly squarePoly(float side) {
    Poly poly;
    poly.vertices = {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
    poly.base = poly.vertices.front();
    // Comes after the vertices are filled in.
    poly.finalize();
    return poly;
}

} // namespace hv::test
