/*
 * Turns a level's static lighting results into one text that can be compared between builds. The
 * level's own model comes first, when there is one, then each non-null actor in list order with
 * its name, its property block and its brush model if it has one. The order is fixed, so the first
 * differing spot in two texts shows where the builds part.
 */
#include "support/LightingState.h"

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <cstring>
#include <sstream>

namespace hv::test {

namespace {

template <class T> void putBytes(std::ostringstream& out, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (const char c : bytes)
        out << static_cast<int>(static_cast<unsigned char>(c)) << ' ';
}

void putModel(std::ostringstream& out, const UModel& model) {
    out << "records";
    for (const LightMapIndex& r : model.lightMaps) {
        out << '\n';
        putBytes(out, r.bitsOffset);
        putBytes(out, r.pan);
        putBytes(out, r.samplesU);
        putBytes(out, r.samplesV);
        putBytes(out, r.spacingU);
        putBytes(out, r.spacingV);
        putBytes(out, r.firstLight);
    }
    out << "\nbits ";
    for (const uint8_t b : model.lightBits)
        out << static_cast<int>(b) << ' ';
    out << "\nlights ";
    // A null light prints as a dash, keeping the later entries at their positions.
    for (const UObject* light : model.lights)
        out << (light != nullptr ? light->name.str() : "-") << ' ';
    out << "\nsurfaces ";
    for (const BspSurf& surf : model.surfs)
        out << surf.lightMap << ' ';
    out << "\npolys ";
    if (model.polys != nullptr)
        for (const Poly& poly : model.polys->polys)
            out << poly.brushPoly << ' ';
    out << '\n';
}

} // namespace

std::string lightingState(const ULevel& level) {
    std::ostringstream out;
    if (level.model != nullptr)
        putModel(out, *level.model);
    for (const UObject* actor : level.actors) {
        if (actor == nullptr)
            continue;
        out << "actor " << actor->name.str() << '\n';
        for (int64_t i = 0; i < actor->propertyBlockSize; ++i)
            out << static_cast<int>(actor->propertyBlock[i]) << ' ';
        out << '\n';
        if (const UModel* brush = brushModelOf(*actor))
            putModel(out, *brush);
    }
    return out.str();
}

} // namespace hv::test
