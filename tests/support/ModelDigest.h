#pragma once

#include "geometry/BspModel.h"

#include <cstdint>
#include <cstring>

namespace hv::test {

// FNV-1a over the geometry a CSG step writes: the points, vectors, nodes, surfaces (without their object
// pointers) and verts of a model, field by field. Equal digests mean equal bytes in those arrays.
class ModelDigest {
public:
    explicit ModelDigest(const BspModel& model) {
        for (const Vector& p : model.points)
            put(p);
        for (const Vector& v : model.vectors)
            put(v);
        for (const BspNode& n : model.nodes) {
            put(n.plane);
            put(n.zoneMask);
            put(n.nodeFlags);
            put(n.firstVert);
            put(n.surf);
            put(n.back);
            put(n.front);
            put(n.nextCoplanar);
            put(n.zone);
            put(n.vertexCount);
            put(n.leaf);
        }
        for (const BspSurf& s : model.surfs) {
            put(s.polyFlags);
            put(s.basePoint);
            put(s.normalVector);
            put(s.textureUVector);
            put(s.textureVVector);
            put(s.lightMap);
            put(s.brushPoly);
            put(s.panU);
            put(s.panV);
        }
        for (const Vert& v : model.verts) {
            put(v.pointIndex);
            put(v.sharedSide);
        }
    }

    uint64_t value() const { return hash_; }

private:
    template <class T> void put(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char b : bytes) {
            hash_ ^= b;
            hash_ *= 0x100000001b3ull;
        }
    }

    uint64_t hash_ = 0xcbf29ce484222325ull;
};

} // namespace hv::test
