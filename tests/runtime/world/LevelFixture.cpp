/*
 * Builds a small level out of script actors for the rebuild tests. SetUp prepares classes and
 * property offsets, makeLevel creates the level with its model and first two actors, and the add
 * methods append further actors in call order. Properties are written by offset into an actor's
 * property block, so the offsets must be bound before any actor is added.
 */
#include "LevelFixture.h"

#include "core/UObject.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <stdexcept>
#include <string>

namespace hv::test {

void LevelFixture::SetUp() {
    registerEngineResources();
    buildScriptClasses({"Engine"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    makeLevel();
}

// The counter is not reset, so a second level gets fresh object names: the first is MyLevel0 and,
// with its two actors made, the next could be MyLevel2. LevelInfo has to be added before the
// builder brush to be actor 0.
void LevelFixture::makeLevel() {
    const std::string n = std::to_string(made_);
    level = makeObject<ULevel>("MyLevel" + n);
    model = makeObject<UModel>("MyLevelModel" + n);
    model->polys = makeObject<UPolys>("MyLevelPolys" + n);
    level->model = model;
    levelInfo = addActor("Engine.LevelInfo", {});
    builder = addBox({300, 100, 100}, {350, 150, 150}, 2);
}

UObject* LevelFixture::addBrush(std::vector<Poly> polys, int32_t operation, uint32_t polyFlags) {
    UObject* actor = addActor("Engine.Brush", {});
    // addActor has already raised the counter, so Actor2 gets BrushModel3; the names stay unique
    // all the same.
    auto* brush = makeObject<UModel>("BrushModel" + std::to_string(made_));
    brush->polys = makeObject<UPolys>("BrushPolys" + std::to_string(made_));
    brush->polys->polys = std::move(polys);
    set<UObject*>(actor, offsets::Actor::Brush, brush);
    set<uint32_t>(actor, offsets::Actor::bStatic, 1);
    set<uint8_t>(actor, offsets::Brush::CsgOper, static_cast<uint8_t>(operation));
    set<uint32_t>(actor, offsets::Brush::PolyFlags, polyFlags);
    // Scales of one leave the polys at the size they were given.
    for (const uint64_t scale : {offsets::Brush::MainScale, offsets::Brush::PostScale})
        set(actor, scale, Vector{1, 1, 1});
    return actor;
}

UObject* LevelFixture::addBox(Vector lo, Vector hi, int32_t operation, uint32_t polyFlags) {
    // The faces are relative to lo, so the Location set next must be lo: the builder brush has
    // faces from 0 to 50 and stands at {300, 100, 100}.
    UObject* actor = addBrush(boxFaces({0, 0, 0}, hi - lo), operation, polyFlags);
    set(actor, offsets::Actor::Location, lo);
    return actor;
}

UObject* LevelFixture::addActor(std::string_view className, Vector location) {
    UObject* actor = makeScriptObject(className, "Actor" + std::to_string(made_++));
    set(actor, offsets::Actor::Location, location);
    level->actors.push_back(actor);
    return actor;
}

LevelFixture::Region LevelFixture::regionOf(UObject* actor) {
    return {get<UObject*>(actor, offsets::Actor::Region), get<int32_t>(actor, offsets::Actor::Region + 8),
            get<uint8_t>(actor, offsets::Actor::Region + 12)};
}

// The whole value must fit: in a block of 100 bytes, 4 bytes at offset 96 pass and at 97 throw.
uint8_t* LevelFixture::propertyAt(UObject* object, uint64_t offset, size_t size) {
    if (object == nullptr || object->propertyBlock == nullptr ||
        offset + size > static_cast<uint64_t>(object->propertyBlockSize))
        throw std::logic_error("property outside the block");
    return object->propertyBlock + offset;
}

} // namespace hv::test
