/*
 * Builds the object graph the brush tests run on and gives them typed access to script properties.
 * Set-up registers the resources, builds the Engine classes and then binds the offsets, which the
 * actor builders and the property helpers need. Property reads and writes are byte copies at an
 * offset, and they pass through one bounds check.
 */
#include "BrushFixture.h"

#include "core/UObject.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <string>

namespace hv::test {

void BrushFixture::SetUp() {
    registerEngineResources();
    buildScriptClasses({"Engine"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
}

// The counter is read once, so an actor, its model and its poly list share one number, and later
// actors of the same test get fresh names.
UObject* BrushFixture::brushActor(std::vector<Poly> polys) {
    const std::string n = std::to_string(made_++);
    UObject* actor = makeScriptObject("Engine.Brush", "Brush" + n);
    auto* model = makeObject<UModel>("BrushModel" + n);
    model->polys = makeObject<UPolys>("BrushPolys" + n);
    model->polys->polys = std::move(polys);
    set<UObject*>(actor, offsets::Actor::Brush, model);
    setScale(actor, offsets::Brush::MainScale, {1, 1, 1});
    setScale(actor, offsets::Brush::PostScale, {1, 1, 1});
    return actor;
}

UObject* BrushFixture::moverActor() {
    UObject* actor = makeScriptObject("Engine.Mover", "Mover" + std::to_string(made_++));
    setScale(actor, offsets::Brush::MainScale, {1, 1, 1});
    setScale(actor, offsets::Brush::PostScale, {1, 1, 1});
    return actor;
}

UModel* BrushFixture::modelOf(UObject* actor) {
    return dynamic_cast<UModel*>(get<UObject*>(actor, offsets::Actor::Brush));
}

std::vector<Poly>& BrushFixture::polysOf(UObject* actor) {
    return modelOf(actor)->polys->polys;
}

// A scale record is laid out as three floats at +0, the sheer rate at +12 and a one-byte axis at
// +16; getScale reads the same layout.
void BrushFixture::setScale(UObject* actor, uint64_t offset, Vector factors, float sheerRate,
                            uint8_t sheerAxis) {
    set(actor, offset, factors);
    set(actor, offset + 12, sheerRate);
    set(actor, offset + 16, sheerAxis);
}

Scale BrushFixture::getScale(UObject* actor, uint64_t offset) {
    return {get<Vector>(actor, offset), get<float>(actor, offset + 12), get<uint8_t>(actor, offset + 16)};
}

// Throwing here makes a wrong or unbound offset fail the test instead of touching memory beyond
// the block.
uint8_t* BrushFixture::at(UObject* object, uint64_t offset, size_t size) {
    if (object == nullptr || object->propertyBlock == nullptr ||
        offset + size > static_cast<uint64_t>(object->propertyBlockSize))
        throw std::logic_error("property outside the block");
    return object->propertyBlock + offset;
}

// Needs at least one corner, since the first one becomes the base.
Poly polyOf(std::vector<Vector> corners) {
    Poly p;
    p.vertices = std::move(corners);
    p.base = p.vertices.front();
    p.calcNormal();
    return p;
}

void expectNear(const Vector& actual, const Vector& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace hv::test
