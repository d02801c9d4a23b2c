/*
 * Sorts objects into procedural texture kinds by class; set-up and stepping both switch on the
 * result.
 */
#include "core/Name.h"
#include "core/UObject.h"
#include "vm/procedural/Procedural.h"

namespace hv {

uint8_t proceduralKind(const UObject* object) {
    if (!object || !object->objectClass)
        return ProceduralKind::None;
    // Wave and wet first: both are water textures too.
    static const struct {
        const char* className;
        uint8_t kind;
    } order[] = {
        {"FireTexture", ProceduralKind::Fire}, {"WaveTexture", ProceduralKind::Wave},
        {"WetTexture", ProceduralKind::Wet},   {"WaterTexture", ProceduralKind::Water},
        {"IceTexture", ProceduralKind::Ice},
    };
    // The first match wins. A wet texture would also pass the WaterTexture test, so moving that
    // entry forward would leave it without a simulation.
    for (const auto& entry : order) {
        if (object->isA(Name(entry.className)))
            return entry.kind;
    }
    return ProceduralKind::None;
}

bool isProceduralTexture(const UObject* object) {
    return proceduralKind(object) != ProceduralKind::None;
}

} // namespace hv
