/*
 * Builds a box as six four-cornered polygons by indexing one shared table of its eight corners.
 */
#include "BoxFaces.h"

namespace hv::test {

std::vector<Poly> boxFaces(Vector size) {
    const Vector c[8] = {{0, 0, 0},      {size.x, 0, 0},      {size.x, size.y, 0},      {0, size.y, 0},
                         {0, 0, size.z}, {size.x, 0, size.z}, {size.x, size.y, size.z}, {0, size.y, size.z}};
    // For positive sizes the corners run counterclockwise seen from outside in right-handed axes:
    // {0, 3, 2, 1} turns the bottom's normal towards negative z.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    std::vector<Poly> polys;
    for (const auto& f : faces) {
        Poly p;
        p.vertices = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        p.base = p.vertices[0];
        p.calcNormal();
        p.finalize();
        polys.push_back(p);
    }
    return polys;
}

} // namespace hv::test
