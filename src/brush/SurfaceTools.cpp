/*
 * Changes the texture, flags, pans or texture axes of selected surfaces and copies the outcome to
 * the brush polys they came from. Each edit stores its values in the BspSurf before it syncs,
 * because writeBack reads them from the surface again. The plain fields travel as they are, while
 * axes and base point are looked up in the model's pools and carried through the inverse of the
 * brush frame.
 */
#include "brush/SurfaceTools.h"

#include "brush/BrushFrame.h"
#include "brush/FiniteVector.h"
#include "brush/SurfaceAccess.h"
#include "geometry/PointPool.h"

#include <cmath>

namespace hv {

namespace {

// Surface flag bits that belong to the built level only and never reach a brush poly.
constexpr uint32_t writeBackFlags = 0x3CFEFFFF;

// Keeps the low 16 bits and reads them as signed: 40000 becomes −25536.
int16_t low16(uint32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// A zero vector yields non-finite components; transformSurfTextures relies on its finiteness test
// to drop them.
Vector unitLength(const Vector& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// The write-back loop: poly e, then each later poly linked to e. `extra` writes what else the caller carries.
template <class Extra> void writeBack(UModel& model, int32_t index, Extra extra) {
    const BspSurf* surf = surfaceAt(model, index);
    UModel* brush = surf != nullptr ? surfaceBrushModel(*surf) : nullptr;
    if (brush == nullptr)
        return;
    std::vector<Poly>& polys = brush->polys->polys;
    const int32_t e = surf->brushPoly;
    // surfaceBrushModel has already checked that e lies inside the polys. Polys before e are not
    // visited, even if they link to it.
    for (size_t i = static_cast<size_t>(e); i < polys.size(); ++i) {
        Poly& poly = polys[i];
        if (i != static_cast<size_t>(e) && poly.link != e)
            continue;
        poly.texture = surf->texture;
        poly.panU = surf->panU;
        poly.panV = surf->panV;
        poly.polyFlags = surf->polyFlags & writeBackFlags;
        // Runs after the plain copies, so a callback that returns early still leaves texture, pans
        // and flags written.
        extra(poly);
    }
}

} // namespace

void syncSurfToBrush(UModel& model, int32_t surf) {
    writeBack(model, surf, [](Poly&) {});
}

void syncSurfAxesToBrush(UModel& model, int32_t index, bool axes, bool base) {
    const BspSurf* surf = surfaceAt(model, index);
    // The actor is dereferenced before writeBack makes its own checks, so a missing one has to be
    // caught here.
    if (surf == nullptr || surf->actor == nullptr)
        return;
    const UObject& actor = *surf->actor;
    // Without an inverse the axes and base would come out non-finite: only the plain copies are made.
    const bool invertible = brushFrameInvertible(actor);
    ModelCoords inverse;
    if (invertible && (axes || base))
        brushCoords(actor, nullptr, &inverse);
    // An index outside its pool gives an empty value, and that part is then left unwritten; the
    // axes are written only as a pair.
    const std::optional<Vector> u = poolEntry(model.vectors, surf->textureUVector);
    const std::optional<Vector> v = poolEntry(model.vectors, surf->textureVVector);
    const std::optional<Vector> point = poolEntry(model.points, surf->basePoint);
    writeBack(model, index, [&](Poly& poly) {
        if (!invertible)
            return;
        if (axes && u && v) {
            poly.textureU = transformVector(*u, inverse.vectorXform);
            poly.textureV = transformVector(*v, inverse.vectorXform);
        }
        if (base && point)
            poly.base = worldToBrush(actor, *point);
    });
}

void setSurfsTexture(UModel& model, const SurfaceSelection& selection, UObject* texture) {
    for (int32_t s : selection)
        if (BspSurf* surf = surfaceAt(model, s)) {
            surf->texture = texture;
            syncSurfToBrush(model, s);
        }
}

void setSurfsFlags(UModel& model, const SurfaceSelection& selection, uint32_t set, uint32_t clear) {
    for (int32_t s : selection)
        if (BspSurf* surf = surfaceAt(model, s)) {
            // Clearing comes before setting, so a bit in both masks ends up set. Flags 6 with
            // clear 2 and set 1 give 5.
            const uint32_t flags = set | (surf->polyFlags & ~clear);
            if (flags == surf->polyFlags)
                continue;
            surf->polyFlags = flags;
            syncSurfToBrush(model, s);
        }
}

void panSurfs(UModel& model, const SurfaceSelection& selection, int32_t du, int32_t dv, bool absolute) {
    for (int32_t s : selection)
        if (BspSurf* surf = surfaceAt(model, s)) {
            if (absolute) {
                surf->panU = low16(static_cast<uint32_t>(du));
                surf->panV = low16(static_cast<uint32_t>(dv));
            } else {
                // The sum is unsigned because signed overflow would be undefined: a pan of 32760
                // moved by 10 ends at −32766.
                surf->panU = low16(static_cast<uint32_t>(surf->panU) + static_cast<uint32_t>(du));
                surf->panV = low16(static_cast<uint32_t>(surf->panV) + static_cast<uint32_t>(dv));
            }
            syncSurfToBrush(model, s);
        }
}

void transformSurfTextures(UModel& model, const SurfaceSelection& selection, bool normalise, float a, float b,
                           float c, float d) {
    for (int32_t s : selection) {
        BspSurf* surf = surfaceAt(model, s);
        if (surf == nullptr)
            continue;
        std::optional<Vector> u = poolEntry(model.vectors, surf->textureUVector);
        std::optional<Vector> v = poolEntry(model.vectors, surf->textureVVector);
        if (!u || !v)
            continue;
        if (normalise) {
            u = unitLength(*u);
            v = unitLength(*v);
        }
        // Both sums read the old axes. With a = 0, b = 1, c = −1, d = 0 the new U is the old V and
        // the new V is the old U negated.
        const Vector newU = *u * a + *v * b;
        const Vector newV = *u * c + *v * d;
        // Tested before addVector, so a non-finite axis never enters the pool and the surface
        // keeps its old indices.
        if (!isFinite(newU) || !isFinite(newV))
            continue;
        surf->textureUVector = addVector(model, newU, false);
        surf->textureVVector = addVector(model, newV, false);
        // Must follow the two assignments, since the sync finds the axes through these indices.
        // The base point has not moved, so it is not carried.
        syncSurfAxesToBrush(model, s, true, false);
        surf->lightMap = -1;
    }
}

} // namespace hv
