/*
 * Produces the vertices of a mesh at one moment of an animation. A position, as a fraction of the
 * sequence, selects two neighbouring frames in the shared vertex array, which interpolateFrame
 * blends; transformVertices then applies the mesh's origin, scale and rotation. frameVertices
 * chains the two, and frameVerticesByName first turns a name into a sequence. Frame ranges come
 * from stored data, so they are tested before the array is indexed.
 */
#include "package/resources/UMesh.h"

#include <cmath>

namespace hv {

namespace {

// 2π / 65536 in single precision: rotator units to radians.
constexpr float rotatorToRadians = 9.58738e-5f;

// The mask keeps one full turn, so negative and oversized components wrap: -16384 becomes 49152,
// about 4.712 radians.
float angleOf(int32_t component) {
    return static_cast<float>(static_cast<uint32_t>(component) & 0xFFFF) * rotatorToRadians;
}

// True when frame `frame` (F vertices) lies wholly inside `count` vertices; negative frames never do.
bool frameInside(int64_t frame, uint64_t frameSize, uint64_t count) {
    if (frame < 0)
        return false;
    // frame < 2^33 and frameSize < 2^31: the product fits 64 bits.
    uint64_t start = static_cast<uint64_t>(frame) * frameSize;
    // Comparing with count - start avoids overflow in start + frameSize. With 100 vertices per
    // frame and 250 stored, frame 1 fits (100 <= 150) and frame 2 does not (100 > 50).
    return start <= count && frameSize <= count - start;
}

} // namespace

// The last frame blends back into the first: with 4 frames and position 0.875, t is 3.5, so frames
// 3 and 0 of the sequence are mixed half and half. Without a usable sequence, frame 0 stands
// alone.
bool UMesh::interpolateFrame(const MeshSequence* sequence, std::vector<Vector>& out, float position) const {
    const uint64_t frameSize = frameVerts > 0 ? static_cast<uint64_t>(frameVerts) : 0;
    out.resize(frameSize);
    int64_t frameCount = 1;
    int64_t start = 0;
    if (sequence != nullptr && sequence->numFrames > 0) {
        frameCount = sequence->numFrames;
        start = sequence->startFrame;
    }
    // A negative or NaN position fails the comparison and becomes 0; an infinite product is caught
    // next, before it could reach the integer cast.
    float t = (position > 0.0f ? position : 0.0f) * static_cast<float>(frameCount);
    if (!std::isfinite(t))
        t = 0.0f;
    float whole = std::trunc(t);
    float fraction = t - whole;
    // Whole turns drop out here, so position 1.0 shows the first frame again.
    int64_t k = static_cast<int64_t>(std::fmod(whole, static_cast<float>(frameCount)));
    int64_t frameA = start + k;
    int64_t frameB = start + (k + 1) % frameCount;
    const uint64_t count = vertices.size();
    // A range outside the array falls back to frame 0, where both ends are equal and the fraction
    // has no effect. If not even one frame is stored, the output is zeros and the result false.
    if (!frameInside(frameA, frameSize, count) || !frameInside(frameB, frameSize, count)) {
        if (count < frameSize) {
            std::fill(out.begin(), out.end(), Vector{});
            return false;
        }
        frameA = frameB = 0;
    }
    const Vector* a = vertices.data() + static_cast<size_t>(frameA) * frameSize;
    const Vector* b = vertices.data() + static_cast<size_t>(frameB) * frameSize;
    for (size_t j = 0; j < frameSize; ++j) {
        out[j].x = a[j].x + (b[j].x - a[j].x) * fraction;
        out[j].y = a[j].y + (b[j].y - a[j].y) * fraction;
        out[j].z = a[j].z + (b[j].z - a[j].z) * fraction;
    }
    return true;
}

// Subtracts the origin, scales, then rotates. A yaw of 16384 alone turns the scaled (k, j, l) into
// about (-j, k, l). Each vertex is read in full before it is written, so `in` and `out` may be the
// same vector.
void UMesh::transformVertices(const std::vector<Vector>& in, std::vector<Vector>& out) const {
    const float pitch = angleOf(rotation.pitch);
    const float yaw = angleOf(rotation.yaw);
    const float roll = angleOf(rotation.roll);
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const float sr = std::sin(roll), cr = std::cos(roll);
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const float k = (in[i].x - origin.x) * scale.x;
        const float j = (in[i].y - origin.y) * scale.y;
        const float l = (in[i].z - origin.z) * scale.z;
        out[i].x = k * cp * cy + j * (sp * sr * cy - cr * sy) - l * (cr * sp * cy + sr * sy);
        out[i].y = k * cp * sy + j * (cr * cy + sp * sr * sy) + l * (sr * cy - cr * sp * sy);
        out[i].z = k * sp - j * sr * cp + l * cr * cp;
    }
}

// The zeros of a failed interpolation skip the transform, which would otherwise move them by the
// origin.
void UMesh::frameVertices(const MeshSequence* sequence, std::vector<Vector>& out, float position) const {
    std::vector<Vector> work;
    if (interpolateFrame(sequence, work, position))
        transformVertices(work, out);
    else
        out = std::move(work);
}

// An unknown name plays the first sequence; a mesh without sequences passes null on and gets frame
// 0.
void UMesh::frameVerticesByName(Name sequenceName, std::vector<Vector>& out, float position) const {
    const MeshSequence* sequence = findSequence(sequenceName);
    if (sequence == nullptr && !sequences.empty())
        sequence = &sequences.front();
    frameVertices(sequence, out, position);
}

} // namespace hv
