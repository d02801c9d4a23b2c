/*
 * Checks a list of polygons as one surface: closed compares directed edges between polygons, and
 * volume sums signed tetrahedra from the origin.
 */
#include "SolidChecks.h"

#include <map>
#include <tuple>

namespace hv::test {

bool closed(const std::vector<Poly>& list) {
    using Key = std::tuple<float, float, float, float, float, float>;
    // Keys compare coordinates exactly, without a tolerance, so neighbours must share identical
    // corners.
    std::map<Key, int> edges;
    for (const Poly& p : list)
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            const Vector a = p.vertices[i], b = p.vertices[(i + 1) % p.vertices.size()];
            ++edges[{a.x, a.y, a.z, b.x, b.y, b.z}];
        }
    for (const auto& [k, n] : edges) {
        const auto [ax, ay, az, bx, by, bz] = k;
        const auto reverse = edges.find({bx, by, bz, ax, ay, az});
        if (n != 1 || reverse == edges.end() || reverse->second != 1)
            return false;
    }
    return true;
}

double volume(const std::vector<Poly>& list) {
    double v = 0;
    // Fans each polygon from its first vertex; each term is six times a tetrahedron's volume,
    // hence the final division.
    for (const Poly& p : list)
        for (size_t i = 1; i + 1 < p.vertices.size(); ++i) {
            const Vector &a = p.vertices[0], &b = p.vertices[i], &c = p.vertices[i + 1];
            v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                  double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                  double(a.z) * (double(b.x) * c.y - double(b.y) * c.x));
        }
    return v / 6;
}

} // namespace hv::test
