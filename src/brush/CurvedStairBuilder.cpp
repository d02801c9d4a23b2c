#include "brush/CurvedStairBuilder.h"

#include "brush/BuilderGeometry.h"
#include "brush/NativeBuilderParams.h"

#include <cmath>

namespace hv {

namespace {

bool refuse(std::string* error, const char* text) {
    if (error != nullptr)
        *error = text;
    return false;
}

// One corner of a curved stair poly, in polar form about the Z axis.
struct PolarCorner {
    double radius, angle, z;
};

} // namespace

bool buildCurvedStair(const NativeBuilderRecord& record, UObject* brush, std::string* error) {
    const int32_t innerWhole = builderParamCount(record, "InnerRad");
    const int32_t stepWidth = builderParamCount(record, "StepWidth");
    const int32_t height = builderParamCount(record, "StepHeight");
    const int32_t steps = builderParamCount(record, "NumSteps");
    const float curve = static_cast<float>(builderParamRaw(record, "CurveAngle"));
    // Halves to even: the default rounding mode.
    const int32_t first = saturatedInt32(std::nearbyint(builderParamRaw(record, "FirstStep")));
    const bool counterClockwise = builderParamFlag(record, "CCWSelect");
    // In 64 bits: both whole numbers may be near the int range.
    const int64_t outerWhole = int64_t{innerWhole} + stepWidth;

    if (curve >= 360)
        return refuse(error, "Use Spiral Staircase for 360 degree or greater angles.");
    if (first < 0)
        return refuse(error, "FirstStep must be zero(0) or greater.");
    // A negative angle would turn every face into the solid.
    if (innerWhole < 1 || outerWhole < 1 || height < 1 || outerWhole <= innerWhole || steps < 1 || curve < 0)
        return refuse(error, "All Values must be greater than 0.");
    // A single tread of half a turn or more would wind downwards.
    if (steps == 1 && curve >= 180)
        return refuse(error, "A single step must turn less than 180 degrees.");
    if (curve == 0)
        return refuse(error, "Division by zero");

    const float turns = 360.0f / curve;
    double step = 6.283185307179586 / static_cast<double>(turns) / steps;
    if (counterClockwise)
        step = -step;
    double inner = static_cast<double>(innerWhole);
    double outer = static_cast<double>(outerWhole);
    if (builderParamFlag(record, "AlignSide")) {
        const double c = std::cos(step / 2);
        inner = std::nearbyint(inner / c);
        outer = std::nearbyint(outer / c);
    }
    const double b = std::floor(-(static_cast<double>(steps) * height + first) / 2);
    const float base = static_cast<float>(b - first);
    auto tread = [&](int32_t i) { return static_cast<float>(b + static_cast<double>(i) * height); };

    BuilderGeometry geometry;
    // Turning the other way mirrors the flight, so every corner list is walked backwards.
    auto quad = [&](const char* item, PolarCorner c1, PolarCorner c2, PolarCorner c3, PolarCorner c4) {
        geometry.beginPoly(item, 4);
        int32_t slot = counterClockwise ? 4 : 1;
        for (const PolarCorner& c : {c1, c2, c3, c4}) {
            geometry.setPolarVertex(slot, c.radius, c.angle, c.z);
            slot += counterClockwise ? -1 : 1;
        }
    };
    double a = 0;
    for (int32_t i = 1; i <= steps; ++i) {
        const double next = a + step;
        const double z = tread(i);
        const double riserFoot = i == 1 ? base : tread(i - 1);
        quad("Step", {outer, a, z}, {outer, next, z}, {inner, next, z}, {inner, a, z});
        quad("Base", {inner, a, base}, {inner, next, base}, {outer, next, base}, {outer, a, base});
        quad("Rise", {inner, a, z}, {inner, a, riserFoot}, {outer, a, riserFoot}, {outer, a, z});
        quad("Side", {inner, a, z}, {inner, next, z}, {inner, next, base}, {inner, a, base});
        quad("Side", {outer, a, base}, {outer, next, base}, {outer, next, z}, {outer, a, z});
        a = next;
    }
    const double top = tread(steps);
    quad("Back", {inner, a, top}, {outer, a, top}, {outer, a, base}, {inner, a, base});
    return geometry.finish(brush, "", false, error);
}

} // namespace hv
