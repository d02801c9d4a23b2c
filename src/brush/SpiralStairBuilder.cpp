/*
 * Reads the stair parameters from a builder record, refuses combinations it cannot build, and
 * otherwise emits the stair poly by poly into one BuilderGeometry, which finish turns over to the
 * brush. A single SpiralStair holds the derived numbers its methods share, so radii, angles and z0
 * must be set before anything is emitted. One of freeSlabs, slabsOnACeiling and ramp makes the
 * steps; fillFaces, postCaps and outerWallFaces then add the post and the wall. The step methods
 * leave out their inner or outer side faces where a post or wall adjoins, so the same flags must
 * steer both halves.
 */
#include "brush/SpiralStairBuilder.h"

#include "brush/BuilderGeometry.h"
#include "brush/NativeBuilderParams.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace hv {

namespace {

// Post caps of more corners than this are cut into wedges of `capRun` sectors about the centre.
constexpr int32_t largestSingleCap = 12;
constexpr int64_t capRun = 5;

bool refuse(std::string* error, const char* text) {
    if (error != nullptr)
        *error = text;
    return false;
}

struct PolarCorner {
    double radius, angle, z;
};

struct SpiralStair {
    double outer = 0, inner = 0, height = 0, thickness = 0, wall = 0;
    int32_t steps = 0, perTurn = 0;
    bool ceilingSloped = false, surfaceSloped = false, post = false, outerWall = false, clockwise = false;
    double step = 0;  // A, the turn of one step
    double first = 0; // a(0)
    // Underside of the first step, kept as a float so that the heights zb and zt derive from it
    // start at one rounded value.
    float z0 = 0;
    BuilderGeometry geometry;

    // Step boundary k after boundary k − 1 at `previous`: every full turn starts again at a(0) itself.
    double turning(double previous, int64_t k) const { return k % perTurn == 0 ? first : previous + step; }
    // a(k) on the turning sequence.
    double angleAt(int64_t k) const {
        // Replays the additions one by one instead of multiplying, so the result carries the same
        // rounding as the loops that advance with turning, and edges meet exactly.
        double a = first;
        for (int64_t j = 1; j <= k; ++j)
            a = turning(a, j);
        return a;
    }
    // Underside of step i, counted from 1: with z0 = −64 and height 16, step 3 starts at −32. The
    // rounding to float gives neighbouring faces that name the same step an identical height.
    float zb(int64_t i) const { return static_cast<float>(z0 + static_cast<double>(i - 1) * height); }
    float zt(int64_t i) const { return static_cast<float>(static_cast<double>(zb(i)) + thickness); }
    float top() const { return zt(steps); }

    // The corners are listed for anticlockwise turning; turning the other way walks them backwards.
    void emit(const char* item, std::initializer_list<PolarCorner> corners, bool reversed = false) {
        const int32_t count = static_cast<int32_t>(corners.size());
        geometry.beginPoly(item, count);
        // The two reasons to flip cancel out: a reversed face on a clockwise stair keeps the
        // listed order. Walked backwards, four corners go to slots 4, 3, 2, 1.
        const bool backwards = reversed != clockwise;
        int32_t slot = backwards ? count : 1;
        for (const PolarCorner& c : corners) {
            geometry.setPolarVertex(slot, c.radius, c.angle, c.z);
            slot += backwards ? -1 : 1;
        }
    }

    void freeSlabs();
    void slabsOnACeiling();
    void ramp();
    void ceiling();
    void fillFaces(const char* item, double radius, bool reversed);
    void postCaps();
    void outerWallFaces();
};

// Each step is a block of its own with a level underside. Every loop restarts at first and
// advances through turning, so the undersides, treads, risers and sides of a step share the same
// edge angles.
void SpiralStair::freeSlabs() {
    const double ri = inner, ro = outer;
    double a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = turning(a, i);
        emit("Step", {{ri, a, zb(i)}, {ro, a, zb(i)}, {ro, b, zb(i)}, {ri, b, zb(i)}});
        a = b;
    }
    a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = turning(a, i);
        emit("Step", {{ri, b, zt(i)}, {ro, b, zt(i)}, {ro, a, zt(i)}, {ri, a, zt(i)}});
        a = b;
    }
    a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = turning(a, i);
        // Where the slabs overlap in height the shared plane is inside the solid.
        const double f = i > 1 && thickness > height ? zt(i - 1) : zb(i);
        // With z0 = 0, height 16 and thickness 24, step 1 spans 0 to 24 and step 2 spans 16 to 40:
        // the front riser of step 2 starts at 24 and the back riser of step 1 stops at 16.
        const double k = i < steps && thickness > height ? zb(i + 1) : zt(i);
        emit("Rise", {{ri, a, f}, {ri, a, zt(i)}, {ro, a, zt(i)}, {ro, a, f}});
        emit("Rise", {{ro, b, zb(i)}, {ro, b, k}, {ri, b, k}, {ri, b, zb(i)}});
        a = b;
    }
    a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = turning(a, i);
        if (!post)
            emit("Inner", {{ri, a, zb(i)}, {ri, b, zb(i)}, {ri, b, zt(i)}, {ri, a, zt(i)}});
        if (!outerWall)
            emit("Outer", {{ro, a, zt(i)}, {ro, b, zt(i)}, {ro, b, zb(i)}, {ro, a, zb(i)}});
        a = b;
    }
}

// Level treads over a helical underside. It relies on buildSpiralStair having refused a thickness
// below the height; otherwise the ceiling at a step's far edge would rise above its tread.
void SpiralStair::slabsOnACeiling() {
    const double ri = inner, ro = outer;
    double a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = turning(a, i);
        emit("Step", {{ri, b, zt(i)}, {ro, b, zt(i)}, {ro, a, zt(i)}, {ri, a, zt(i)}});
        a = b;
    }
    a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = turning(a, i);
        // A front riser only spans the gap from the previous tread to its own; the first has no
        // tread before it and starts at the bottom.
        const double f = i == 1 ? z0 : zt(i - 1);
        emit("Rise", {{ri, a, f}, {ri, a, zt(i)}, {ro, a, zt(i)}, {ro, a, f}});
        if (i == steps)
            emit("Rise", {{ro, b, zb(i)}, {ro, b, zt(i)}, {ri, b, zt(i)}, {ri, b, zb(i)}});
        a = b;
    }
    a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = turning(a, i);
        // With equal thickness and height the ceiling meets the tread at the far edge, zb(i + 1) =
        // zt(i). A quad would have two coinciding corners there, so a triangle is emitted.
        if (i < steps && thickness == height) {
            if (!outerWall)
                emit("Outer", {{ro, a, zt(i)}, {ro, b, zt(i)}, {ro, a, zb(i)}});
            if (!post)
                emit("Inner", {{ri, a, zb(i)}, {ri, b, zb(i + 1)}, {ri, a, zt(i)}});
        } else {
            // Under the last step the ceiling stays level.
            const double rise = i < steps ? zb(i + 1) : zb(i);
            if (!outerWall)
                emit("Outer", {{ro, a, zt(i)}, {ro, b, zt(i)}, {ro, b, rise}, {ro, a, zb(i)}});
            if (!post)
                emit("Inner", {{ri, a, zb(i)}, {ri, b, rise}, {ri, b, zt(i)}, {ri, a, zt(i)}});
        }
        a = b;
    }
    ceiling();
}

// A sector that climbs from one edge to the other is twisted, not flat, so it is cut into two
// triangles along the diagonal from the near outer corner to the far inner one.
void SpiralStair::ceiling() {
    const double ri = inner, ro = outer;
    // Keeps adding the step angle across whole turns.
    double a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = a + step;
        const double e = i < steps ? zb(i + 1) : zb(i);
        emit("Ceiling", {{ro, a, zb(i)}, {ro, b, e}, {ri, b, e}});
        emit("Ceiling", {{ro, a, zb(i)}, {ri, b, e}, {ri, a, zb(i)}});
        a = b;
    }
}

void SpiralStair::ramp() {
    const double ri = inner, ro = outer;
    emit("Rise", {{ri, first, z0}, {ri, first, zt(1)}, {ro, first, zt(1)}, {ro, first, z0}});
    // Taken from the turning sequence, so after a whole number of turns the back face stands at
    // first itself.
    const double last = angleAt(steps);
    emit("Rise", {{ro, last, zb(steps)}, {ro, last, zt(steps)}, {ri, last, zt(steps)}, {ri, last, zb(steps)}});
    ceiling();
    // The treads and sides keep adding the step angle across whole turns.
    double a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = a + step;
        const double g = i < steps ? zt(i + 1) : zt(i);
        // Split along the same diagonal as the ceiling, which keeps each tread triangle parallel
        // to the one beneath it, one thickness apart.
        emit("Step", {{ri, b, g}, {ro, b, g}, {ro, a, zt(i)}});
        emit("Step", {{ri, a, zt(i)}, {ri, b, g}, {ro, a, zt(i)}});
        a = b;
    }
    a = first;
    for (int32_t i = 1; i <= steps; ++i) {
        const double b = a + step;
        const double e = i < steps ? zb(i + 1) : zb(i);
        // Matches the far height g of the tread loop, because zt also adds the thickness to the
        // already rounded underside.
        const double eTop = static_cast<float>(e + thickness);
        if (!post) {
            emit("Inner", {{ri, a, zb(i)}, {ri, b, e}, {ri, b, eTop}});
            emit("Inner", {{ri, a, zb(i)}, {ri, b, eTop}, {ri, a, zt(i)}});
        }
        if (!outerWall) {
            emit("Outer", {{ro, b, eTop}, {ro, b, e}, {ro, a, zb(i)}});
            emit("Outer", {{ro, a, zt(i)}, {ro, b, eTop}, {ro, a, zb(i)}});
        }
        a = b;
    }
}

// The faces of the cylinder at `radius` that no step covers, sector by sector.
void SpiralStair::fillFaces(const char* item, double radius, bool reversed) {
    const double r = radius;
    // The rising ceiling of step 1 leaves a wedge open beneath it. A level underside, which a
    // single step also has, rests on z0 and leaves nothing to fill.
    if (ceilingSloped && steps >= 2) {
        const double a1 = turning(first, 1);
        emit(item, {{r, first, z0}, {r, a1, zb(2)}, {r, a1, z0}}, reversed);
    }
    double a = turning(first, 1);
    for (int64_t m = 2; m <= steps; ++m) {
        const double b = turning(a, m);
        // From the second turn on the face stands on the tread one turn below: with 8 steps to a
        // turn, the face under step 10 starts at zt(2).
        const double lo = m <= perTurn ? z0 : zt(m - perTurn);
        const double hi = ceilingSloped && m < steps ? zb(m + 1) : zb(m);
        const double loNext = surfaceSloped && m > perTurn ? zt(m - perTurn + 1) : lo;
        emit(item, {{r, a, lo}, {r, a, zb(m)}, {r, b, hi}, {r, b, loNext}}, reversed);
        a = b;
    }
    // The sectors after the last step keep adding the step angle across whole turns.
    const double peak = top();
    // Past the last step the faces reach up to the top. With 10 steps and 8 to a turn, sectors 11
    // to 17 stand on steps 3 to 9; sector 18 would stand on step 10, whose tread is already the
    // top.
    const int64_t lastSector = int64_t{steps} + perTurn - 1;
    a = angleAt(steps);
    for (int64_t k = int64_t{steps} + 1; k <= lastSector; ++k) {
        const double b = a + step;
        const int64_t j = k - perTurn;
        // No step lies below this sector, as in sectors 5 to 8 of a stair with 4 steps and 8 to a
        // turn.
        if (j < 1) {
            emit(item, {{r, a, z0}, {r, a, peak}, {r, b, peak}, {r, b, z0}}, reversed);
        } else if (surfaceSloped && k == lastSector) {
            // Step j's tread rises to the top itself.
            emit(item, {{r, a, zt(j)}, {r, a, peak}, {r, b, peak}}, reversed);
        } else {
            const double loNext = surfaceSloped ? zt(j + 1) : zt(j);
            emit(item, {{r, a, zt(j)}, {r, a, peak}, {r, b, peak}, {r, b, loNext}}, reversed);
        }
        a = b;
    }
}

// Closes the post at z0 and at the top. The two ends list the rim in opposite directions so that
// they face opposite ways, and a clockwise stair swaps both orders.
void SpiralStair::postCaps() {
    const double ri = inner, peak = top();
    if (perTurn <= largestSingleCap) {
        geometry.beginPoly("Base", perTurn);
        double a = first;
        for (int32_t k = 0; k < perTurn; ++k) {
            geometry.setPolarVertex(clockwise ? perTurn - k : k + 1, ri, a, z0);
            a = turning(a, k + 1);
        }
        geometry.beginPoly("Top", perTurn);
        a = first;
        for (int32_t k = 0; k < perTurn; ++k) {
            // Top walks the rim in decreasing k.
            geometry.setPolarVertex(clockwise ? k + 1 : perTurn - k, ri, a, peak);
            a = turning(a, k + 1);
        }
        return;
    }
    for (int pass = 0; pass < 2; ++pass) {
        const bool base = pass == 0;
        const double z = base ? static_cast<double>(z0) : peak;
        double start = first;
        // Sixteen corners give wedges of 5, 5, 5 and 1 sectors, which are polys of 7, 7, 7 and 3
        // corners with the centre.
        for (int64_t k0 = 0; k0 < perTurn; k0 += capRun) {
            const int64_t n = std::min<int64_t>(capRun, perTurn - k0);
            const int32_t count = static_cast<int32_t>(n) + 2;
            geometry.beginPoly(base ? "Base" : "Top", count);
            // Base: rim k0 … k0 + n, then the centre; Top: the centre, then the rim backwards.
            auto slotOf = [&](int32_t listed) { return clockwise ? count + 1 - listed : listed; };
            double a = start;
            for (int64_t j = 0; j <= n; ++j) {
                const int32_t listed = base ? static_cast<int32_t>(j) + 1 : count - static_cast<int32_t>(j);
                geometry.setPolarVertex(slotOf(listed), ri, a, z);
                if (j < n)
                    a = turning(a, k0 + j + 1);
            }
            geometry.setPolarVertex(slotOf(base ? count : 1), 0, 0, z);
            // The angle is not advanced past the wedge's last rim corner, so the next wedge starts
            // exactly where this one ended.
            start = a;
        }
    }
}

// Covers the outside, underside and upper rim of the ring between the stair and wall radii; its
// inner side comes from fillFaces.
void SpiralStair::outerWallFaces() {
    const double rw = wall, ro = outer, peak = top();
    const double bottom = z0;
    // The first letter of the name selects the corner order below, so these names must keep
    // different initials.
    for (const char* item : {"Outer", "Base", "Top"}) {
        double a = first;
        for (int32_t k = 0; k < perTurn; ++k) {
            const double b = turning(a, k + 1);
            if (item[0] == 'O')
                emit(item, {{rw, a, bottom}, {rw, a, peak}, {rw, b, peak}, {rw, b, bottom}});
            else if (item[0] == 'B')
                emit(item, {{rw, b, bottom}, {ro, b, bottom}, {ro, a, bottom}, {rw, a, bottom}});
            else
                emit(item, {{rw, a, peak}, {ro, a, peak}, {ro, b, peak}, {rw, b, peak}});
            a = b;
        }
    }
}

} // namespace

bool buildSpiralStair(const NativeBuilderRecord& record, UObject* brush, std::string* error) {
    SpiralStair stair;
    stair.outer = builderParamWhole(record, "OuterSRad");
    stair.inner = builderParamWhole(record, "InnerSRad");
    stair.height = builderParamWhole(record, "StepHeight");
    stair.thickness = builderParamWhole(record, "StepThickness");
    const int32_t wallWhole = builderParamCount(record, "OuterWallRadius");
    stair.steps = builderParamCount(record, "NumSteps");
    stair.perTurn = builderParamCount(record, "CycleNum");
    stair.ceilingSloped = builderParamFlag(record, "CeilingSloped");
    stair.surfaceSloped = builderParamFlag(record, "SurfaceSloped");
    stair.post = builderParamFlag(record, "IntFill");
    stair.outerWall = builderParamFlag(record, "ExtFill");
    stair.clockwise = builderParamFlag(record, "Clockwise");

    if (stair.ceilingSloped && stair.thickness < stair.height)
        return refuse(error, "Step Thickness must be Equal to or Greater than the Step Height for Sloped Ceiling.");
    if (stair.surfaceSloped && !stair.ceilingSloped)
        return refuse(error, "You Cannot have a Sloped Step with a Stepped Ceiling.");
    if (stair.outer <= stair.inner)
        return refuse(error, "The Outer Stair Radius must be Greater than the Inner Stair Radius.");
    if (stair.outerWall && wallWhole <= stair.outer)
        return refuse(error, "The Outer Wall Radius must be Greater than the Outer Stair Radius.");
    // The wall radius has to be at least 1 even when no outer wall is asked for.
    if (stair.outer <= 0 || stair.inner <= 0 || stair.thickness <= 0 || stair.height <= 0 || wallWhole < 1 ||
        stair.steps < 1)
        return refuse(error, "You must use Positive non-zero values.");
    // Also keeps zero away from the division below and from the modulo in turning.
    if (stair.perTurn < 3)
        return refuse(error, "You must have at least 3 Steps per 360 degrees.");

    // With 8 steps to a turn this is 45 degrees, positive for clockwise and negative otherwise.
    // Starting half a step away centres a side, not a corner, on angle 0.
    stair.step = (stair.clockwise ? 6.283185307179586 : -6.283185307179586) / stair.perTurn;
    stair.first = stair.step / 2;
    stair.wall = wallWhole;
    // Moves the corners outwards so that the middle of each side, not its ends, lies at the given
    // radius: with 8 sides the cosine is 0.924 and a radius of 256 becomes 277.1.
    if (builderParamFlag(record, "AlignSide")) {
        const double c = std::cos(stair.step / 2);
        stair.inner /= c;
        stair.outer /= c;
        // In double: the wall radius over a small cosine may pass the int range.
        stair.wall = std::nearbyint(stair.wall / c);
    }
    // Eight steps of height 16 give −64; with a thickness of 16 the top then lies at 64, centred
    // on the origin.
    stair.z0 = static_cast<float>(-static_cast<double>(stair.steps) * stair.height / 2);

    if (!stair.ceilingSloped)
        stair.freeSlabs();
    else if (!stair.surfaceSloped)
        stair.slabsOnACeiling();
    else
        stair.ramp();
    if (stair.post)
        stair.fillFaces("CenterPost", stair.inner, false);
    if (stair.outerWall)
        stair.fillFaces("OuterInt", stair.outer, true);
    if (stair.post)
        stair.postCaps();
    if (stair.outerWall)
        stair.outerWallFaces();
    return stair.geometry.finish(brush, "SPIRAL", false, error);
}

} // namespace hv
