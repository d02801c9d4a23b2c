#include "package/resources/UMesh.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Past this fraction a LOD tween stops blending and fills in the vertices it has not shown yet.
constexpr float tweenDone = 0.97f;

// The first vertex of the frame a tween moves towards, or null when not even frame 0 fits.
const Vector* tweenTarget(const UMesh& mesh, const MeshSequence* sequence, size_t frameSize) {
    const size_t count = mesh.vertices.size();
    if (frameSize > count)
        return nullptr;
    if (sequence != nullptr) {
        uint64_t frame = sequence->startFrame > 0 ? static_cast<uint64_t>(sequence->startFrame) : 0;
        uint64_t start = frame * frameSize;
        if (start <= count && frameSize <= count - start)
            return mesh.vertices.data() + start;
    }
    return mesh.vertices.data();
}

} // namespace

int32_t ULodMesh::lodFrameVertices(const UMesh& mesh, Name sequenceName, MeshChannel& channel, int32_t limit,
                                   float position) {
    const bool lod = dynamic_cast<const ULodMesh*>(&mesh) != nullptr;
    const int32_t n = std::max(mesh.frameVerts, 0);
    const int32_t m = std::clamp(limit, 0, n);
    const size_t frameSize = static_cast<size_t>(n);
    bool fresh = false;
    if (channel.mesh != &mesh || channel.pose.size() != frameSize) {
        channel.mesh = &mesh;
        channel.sequence = Name();
        channel.lastPosition = 0.0f;
        channel.progress = 1.0f;
        channel.validCount = 0;
        channel.pose.assign(frameSize, Vector{});
        fresh = true;
    }
    const MeshSequence* sequence = mesh.findSequence(sequenceName);

    if (position >= 0.0f || fresh) {
        mesh.interpolateFrame(sequence, channel.pose, position);
        channel.validCount = m;
        return m;
    }

    // A tween: position counts up towards 0 while the pose moves to the sequence's first frame.
    if (lod)
        channel.validCount = std::min(channel.validCount, m);
    const Vector* target = tweenTarget(mesh, sequence, frameSize);
    const bool newSequence = sequenceName != channel.sequence;
    if (lod && newSequence)
        channel.progress = 0.0f;
    const float a = 1.0f - position / channel.lastPosition;

    // Fills the vertices the pose has not shown yet straight from the target.
    auto fillRest = [&] {
        if (m > channel.validCount && target != nullptr) {
            std::copy(target + channel.validCount, target + m, channel.pose.begin() + channel.validCount);
            channel.validCount = m;
        }
    };

    if (newSequence || !(a >= 0.0f && a <= 1.0f)) {
        // The first call of a tween only records where it starts.
        channel.sequence = sequenceName;
        if (lod && channel.progress > tweenDone)
            fillRest();
    } else {
        bool blend = true;
        if (lod) {
            channel.progress += (1.0f - channel.progress) * a;
            if (channel.progress > tweenDone) {
                fillRest();
                blend = false;
            }
        }
        if (blend && a > 0.0f && target != nullptr && n > 0) {
            for (size_t j = 0; j < frameSize; ++j) {
                Vector& p = channel.pose[j];
                p.x += (target[j].x - p.x) * a;
                p.y += (target[j].y - p.y) * a;
                p.z += (target[j].z - p.z) * a;
            }
        }
    }
    channel.lastPosition = position;
    return lod ? channel.validCount : m;
}

int32_t ULodMesh::lodGeometry(const UMesh& mesh, const MeshPose& pose, std::array<MeshChannel, 5>& channels,
                              std::vector<Vector>& out, int32_t limit) {
    const int32_t result = lodFrameVertices(mesh, pose.sequence, channels[0], limit, pose.position);
    std::vector<Vector> work = channels[0].pose;
    for (size_t i = 0; i < 4; ++i) {
        Name layer = pose.layerSequences[i];
        if (layer.isNone() || mesh.findSequence(layer) == nullptr || mesh.vertices.size() < work.size())
            continue;
        MeshChannel& channel = channels[i + 1];
        lodFrameVertices(mesh, layer, channel, static_cast<int32_t>(work.size()), pose.layerPositions[i]);
        // Each layer adds its difference from the mesh's first frame, so layers add up.
        for (size_t j = 0; j < work.size(); ++j) {
            work[j].x += channel.pose[j].x - mesh.vertices[j].x;
            work[j].y += channel.pose[j].y - mesh.vertices[j].y;
            work[j].z += channel.pose[j].z - mesh.vertices[j].z;
        }
    }
    mesh.transformVertices(work, out);
    return result;
}

} // namespace hv
