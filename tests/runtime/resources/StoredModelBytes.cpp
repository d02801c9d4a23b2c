/*
 * Turns ModelRecords into the bytes of a stored model, in the order in which a model reads its
 * fields, so a test can damage one record without spelling out the rest. Array counts are taken
 * from the vectors, while the zone count and the object references are written as given. Nothing
 * is validated here: a bad index goes into the bytes unchanged for the reader to deal with.
 */
#include "StoredModelBytes.h"

#include "support/PackageBytes.h"

namespace hv::test {

namespace {

void vector(PackageBytes& bytes, const Vector& v) {
    bytes.f32(v.x).f32(v.y).f32(v.z);
}

void box(PackageBytes& bytes, const Box& b) {
    vector(bytes, b.min);
    vector(bytes, b.max);
    bytes.u8(b.isValid);
}

} // namespace

std::vector<uint8_t> storedModel(const ModelRecords& r) {
    PackageBytes bytes;
    box(bytes, Box{});
    // The bounding sphere, which together with the empty box makes up the 41 bytes ahead of the
    // arrays.
    bytes.f32(0).f32(0).f32(0).f32(0);
    bytes.compact(static_cast<int32_t>(r.vectors.size()));
    for (const Vector& v : r.vectors)
        vector(bytes, v);
    bytes.compact(static_cast<int32_t>(r.points.size()));
    for (const Vector& v : r.points)
        vector(bytes, v);
    bytes.compact(static_cast<int32_t>(r.nodes.size()));
    for (size_t i = 0; i < r.nodes.size(); ++i) {
        const BspNode& n = r.nodes[i];
        bytes.f32(n.plane.x).f32(n.plane.y).f32(n.plane.z).f32(n.plane.w).u64(n.zoneMask).u8(n.nodeFlags);
        // Back is written before front; swapping them would exchange the two subtrees without any
        // read error.
        bytes.compact(n.firstVert).compact(n.surf).compact(n.back).compact(n.front).compact(n.nextCoplanar);
        bytes.compact(n.collisionBound).compact(n.renderBound);
        // The override can carry a value such as 300, of which a node's own zone keeps 8 bits.
        // When used, it needs an entry for each node, since it is indexed by node number.
        if (r.nodeZones.empty())
            bytes.compact(n.zone[0]).compact(n.zone[1]);
        else
            bytes.compact(r.nodeZones[i][0]).compact(r.nodeZones[i][1]);
        bytes.u8(n.vertexCount).i32(n.leaf[0]).i32(n.leaf[1]);
    }
    bytes.compact(static_cast<int32_t>(r.surfs.size()));
    for (const BspSurf& s : r.surfs) {
        // The leading 0 is the texture reference; the 0 that ends the record is the actor.
        bytes.compact(0).u32(s.polyFlags).compact(s.basePoint).compact(s.normalVector);
        bytes.compact(s.textureUVector).compact(s.textureVVector).compact(s.lightMap).compact(s.brushPoly);
        // A pan of -1 is written as 65535 and becomes -1 again when read as signed.
        bytes.u16(static_cast<uint16_t>(s.panU)).u16(static_cast<uint16_t>(s.panV)).compact(0);
    }
    bytes.compact(static_cast<int32_t>(r.verts.size()));
    for (const Vert& v : r.verts)
        bytes.compact(v.pointIndex).compact(v.sharedSide);
    // Both are int32 values, not compacts. A negative zone count is written as it is and followed
    // by no entries.
    bytes.i32(r.sharedSideCount).i32(r.zoneCount);
    for (int32_t i = 0; i < r.zoneCount; ++i)
        bytes.compact(0).u64(static_cast<uint64_t>(i) + 1).u64((static_cast<uint64_t>(i) + 1) << 32);
    bytes.compact(r.polysReference);
    bytes.compact(static_cast<int32_t>(r.lightMaps.size()));
    for (const LightMapIndex& m : r.lightMaps) {
        bytes.i32(m.bitsOffset);
        vector(bytes, m.pan);
        bytes.compact(m.samplesU).compact(m.samplesV).f32(m.spacingU).f32(m.spacingV).i32(m.firstLight);
    }
    bytes.compact(static_cast<int32_t>(r.lightBits.size())).raw(r.lightBits);
    bytes.compact(static_cast<int32_t>(r.bounds.size()));
    for (const Box& b : r.bounds)
        box(bytes, b);
    bytes.compact(static_cast<int32_t>(r.leafHulls.size()));
    // Hull words are fixed int32 values, since they mix node numbers with the raw words of a box.
    for (int32_t word : r.leafHulls)
        bytes.i32(word);
    bytes.compact(static_cast<int32_t>(r.leaves.size()));
    for (const Leaf& l : r.leaves)
        bytes.compact(l.zone).compact(l.firstPermeating).compact(l.firstVolumetric).u64(l.volumetricMask);
    bytes.compact(static_cast<int32_t>(r.lightReferences.size()));
    for (int32_t reference : r.lightReferences)
        bytes.compact(reference);
    // The linked value has to stay last: cutting a few bytes off the end then leaves the arrays
    // readable.
    bytes.i32(r.rootOutside).i32(r.linked);
    return bytes.bytes();
}

} // namespace hv::test
