/*
 * Condenses a brush's corners and its actor's placement into one number, so that two states can be
 * compared without keeping the geometry. KeyHash breaks each typed value into bytes, and
 * brushGeometryKey feeds them in a fixed order; altering the order or a field's width alters the
 * keys. Textures, flags and links are not fed in.
 */
#include "brush/BrushGeometryKey.h"

#include "core/ScriptValues.h"
#include "core/Vector.h"
#include "geometry/Coords.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <bit>

namespace hv {

namespace {

constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

class KeyHash {
public:
    // Takes the low byte first by shifting, so the result does not depend on the machine's byte
    // order: 0x0102 over 2 bytes feeds 02, then 01.
    void add(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xffu;
            hash_ *= fnvPrime;
        }
    }
    // Hashes the bit pattern, so 0.0 and -0.0 count as different although they compare equal.
    void add(float value) { add(std::bit_cast<uint32_t>(value), 4); }
    void add(const Vector& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const Rotator& r) {
        add(static_cast<uint32_t>(r.pitch), 4);
        add(static_cast<uint32_t>(r.yaw), 4);
        add(static_cast<uint32_t>(r.roll), 4);
    }
    // Field by field: the sheer moves corners as much as the factors do.
    void add(const Scale& s) {
        add(s.scale);
        add(s.sheerRate);
        add(s.sheerAxis, 1);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = fnvOffsetBasis;
};

} // namespace

uint64_t brushGeometryKey(const UObject& actor, const UModel& model) {
    KeyHash key;
    // A model without a list adds nothing, just as an empty list does, so both give the same key
    // for the same frame.
    if (model.polys != nullptr) {
        for (const Poly& poly : model.polys->polys) {
            // The count marks where a poly ends. Without it, seven corners split 3 + 4 would feed
            // the same bytes as the same corners split 4 + 3.
            key.add(static_cast<uint64_t>(poly.vertices.size()), 8);
            for (const Vector& v : poly.vertices)
                key.add(v);
        }
    }
    key.add(scriptValueAt<Vector>(actor, offsets::Actor::Location));
    key.add(scriptValueAt<Rotator>(actor, offsets::Actor::Rotation));
    key.add(scriptValueAt<Vector>(actor, offsets::Actor::PrePivot));
    key.add(scaleProperty(actor, offsets::Brush::MainScale));
    key.add(scaleProperty(actor, offsets::Brush::PostScale));
    return key.value();
}

} // namespace hv
