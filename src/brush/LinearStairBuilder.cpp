/*
 * Builds a straight staircase from the whole-number parameters of a record. The arguments are
 * checked first, then the planes of the treads, risers and base are derived once, and every poly
 * takes its corners from those same values so that neighbours meet exactly. The polys gather in a
 * local BuilderGeometry, and the brush is handed over only in the closing finish call, so a
 * refused argument leaves it alone.
 */
#include "brush/LinearStairBuilder.h"

#include "brush/BuilderGeometry.h"
#include "brush/BuilderRounding.h"
#include "brush/NativeBuilderParams.h"

#include <cmath>

namespace hv {

namespace {

constexpr int32_t mostSteps = 45;

bool refuse(std::string* error, const char* text) {
    if (error != nullptr)
        *error = text;
    return false;
}

// A derived value is worked out in double from the whole numbers and held as a float.
float held(double value) {
    return static_cast<float>(value);
}

} // namespace

bool buildLinearStair(const NativeBuilderRecord& record, UObject* brush, std::string* error) {
    const int32_t width = builderParamCount(record, "StepWidth");
    const int32_t length = builderParamCount(record, "StepLength");
    const int32_t height = builderParamCount(record, "StepHeight");
    const int32_t steps = builderParamCount(record, "NumSteps");
    const int32_t first = builderParamCount(record, "FirstStep");
    if (width <= 0 || length <= 0 || height <= 0 || steps <= 0)
        return refuse(error,
                      "You must use positive, non-zero values for Length, Width, Height, and Number of Steps.");
    if (steps == 1)
        return refuse(error, "A 1-step Staircase is a cube. Use the cube brush.");
    if (steps > mostSteps)
        return refuse(error, "Sorry, you must have 45 or fewer steps.");

    // Multiplied as doubles, since a large length or height times 45 would overflow int32.
    const double run = static_cast<double>(length) * steps;
    const double rise = static_cast<double>(height) * steps;
    // Halves are floored so that corners stay whole: a width of 5 runs from −3 to 2.
    const double x0d = std::floor(-static_cast<double>(width) / 2);
    const double y0d = std::floor(-run / 2);
    const double zbd = std::floor(-(rise + first) / 2);
    // Height 16, 8 steps and FirstStep 8 give a base at −68 and a zero level at −60. The first
    // tread is then at −44, a riser of 24, and the top at 68.
    const double zt0d = std::floor((first - rise) / 2);
    const float x0 = held(x0d), x1 = held(x0d + width);
    const float zb = held(zbd);
    auto y = [&](int32_t i) { return held(y0d + static_cast<double>(i) * length); };
    auto z = [&](int32_t i) { return held(zt0d + static_cast<double>(i) * height); };
    // The bottom of riser i: the base for the first, the tread below for the others.
    auto r = [&](int32_t i) { return i == 1 ? zb : z(i - 1); };
    const float yN = y(steps), top = z(steps);

    BuilderGeometry geometry;
    auto quad = [&](const char* item, Vector c1, Vector c2, Vector c3, Vector c4) {
        geometry.beginPoly(item, 4);
        int slot = 0;
        for (const Vector& c : {c1, c2, c3, c4})
            geometry.pending[static_cast<size_t>(slot++)] = {roundBuilderCoordinate(c.x), roundBuilderCoordinate(c.y),
                                                             roundBuilderCoordinate(c.z)};
    };
    for (int32_t i = 1; i <= steps; ++i) {
        quad("Rise", {x1, y(i - 1), r(i)}, {x1, y(i - 1), z(i)}, {x0, y(i - 1), z(i)}, {x0, y(i - 1), r(i)});
        quad("Step", {x1, y(i - 1), z(i)}, {x1, y(i), z(i)}, {x0, y(i), z(i)}, {x0, y(i - 1), z(i)});
    }
    quad("Back", {x0, yN, zb}, {x0, yN, top}, {x1, yN, top}, {x1, yN, zb});
    quad("Base", {x0, yN, zb}, {x1, yN, zb}, {x1, y(0), zb}, {x0, y(0), zb});
    // The stepped outline is not convex, so it is cut into level strips. Strip j is as high as
    // riser j and runs from there to the back, so each strip is a rectangle.
    for (int32_t j = 1; j <= steps; ++j)
        quad("Side", {x0, y(j - 1), r(j)}, {x0, y(j - 1), z(j)}, {x0, yN, z(j)}, {x0, yN, r(j)});
    // The same strips in the opposite corner order, so that this side faces away from the other
    // one.
    for (int32_t j = 1; j <= steps; ++j)
        quad("Side", {x1, yN, r(j)}, {x1, yN, z(j)}, {x1, y(j - 1), z(j)}, {x1, y(j - 1), r(j)});
    return geometry.finish(brush, "GROUP", false, error);
}

} // namespace hv
