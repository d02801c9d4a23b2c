#include "render/actors/ActorOcclusion.h"

namespace hv {

namespace {

// The box's corners by bit: 0 x, 1 y, 2 z set for the + side.
constexpr uint8_t boxCorners[queryBoxVertexCount] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                                     2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

} // namespace

void appendQueryBox(std::vector<WorldVertex>& out, const Vector& centre, float half) {
    for (uint8_t k : boxCorners) {
        WorldVertex v;
        v.position[0] = centre.x + ((k & 1) ? half : -half);
        v.position[1] = centre.y + ((k & 2) ? half : -half);
        v.position[2] = centre.z + ((k & 4) ? half : -half);
        v.color[0] = v.color[1] = v.color[2] = v.color[3] = 1.0f;
        v.normal[2] = 1.0f;
        out.push_back(v);
    }
}

} // namespace hv
