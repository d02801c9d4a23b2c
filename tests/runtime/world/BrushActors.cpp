/*
 * Builds brush actors for tests by writing straight into an actor's property block. A script
 * object gets a model, the model gets polys with the faces of a box, and the location and both
 * scales are filled in. brushModel reads the same Brush property back.
 */
#include "runtime/world/BrushActors.h"

#include "runtime/geometry/GeometryFixtures.h"

#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <string>

namespace hv::test {

void setScale(UObject* actor, uint64_t offset, Vector factors, float sheerRate, uint8_t sheerAxis) {
    setProperty(actor, offset, factors);
    // The factors take three floats, 12 bytes, so the sheer rate lies at 12 and the axis byte at
    // 16.
    setProperty(actor, offset + 12, sheerRate);
    setProperty(actor, offset + 16, sheerAxis);
}

UObject* boxBrush(std::string_view className, std::string_view name, Vector lo, Vector hi, Vector location) {
    UObject* actor = makeScriptObject(className, name);
    auto* model = makeObject<UModel>(std::string(name) + "Model");
    model->polys = makeObject<UPolys>(std::string(name) + "Polys");
    model->polys->polys = boxFaces(lo, hi);
    setProperty<UObject*>(actor, offsets::Actor::Brush, model);
    setProperty(actor, offsets::Actor::Location, location);
    setScale(actor, offsets::Brush::MainScale, {1, 1, 1});
    setScale(actor, offsets::Brush::PostScale, {1, 1, 1});
    return actor;
}

UModel* brushModel(UObject* actor) {
    return dynamic_cast<UModel*>(*reinterpret_cast<UObject**>(actor->propertyBlock + offsets::Actor::Brush));
}

} // namespace hv::test
