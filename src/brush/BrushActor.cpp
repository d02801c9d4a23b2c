/*
 * Recognises usable brush actors, testing the class before reading the model.
 */
#include "BrushActor.h"

#include "core/UObject.h"
#include "world/build/BrushCoords.h"

namespace hv {

bool isBrushActor(const UObject& actor) {
    return actor.isA(Name("Brush")) && brushModelOf(actor) != nullptr;
}

} // namespace hv
