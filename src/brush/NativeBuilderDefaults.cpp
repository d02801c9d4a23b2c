/*
 * Keeps the starting parameters of the special brush builders in one flat table and unfolds it
 * into a record per builder. Row order matters: a row with a builder name opens a record, and the
 * rows with null after it add to that record. The parameter names have to match what the builders
 * ask for, since one that is not found reads as 0.
 */
#include "brush/NativeBuilderRecord.h"

namespace hv {

namespace {

// Int and Flag each set one marker in the finished parameter; Real sets neither.
enum Kind { Int, Real, Flag };

struct DefaultRow {
    const char* builder; // null: a further parameter of the builder above
    const char* parameter;
    // Held as a double for all kinds; flags use 0 and 1.
    double value;
    Kind kind;
};

// The builders in list order, each with its parameters in order.
constexpr DefaultRow defaultRows[] = {
    {"LinearStair", "StepWidth", 256, Int},
    {nullptr, "StepLength", 32, Int},
    {nullptr, "StepHeight", 16, Int},
    {nullptr, "NumSteps", 8, Int},
    {nullptr, "FirstStep", 0, Int},
    {"CurvedStair", "InnerRad", 240, Int},
    {nullptr, "StepWidth", 256, Int},
    {nullptr, "StepHeight", 16, Int},
    {nullptr, "NumSteps", 4, Int},
    {nullptr, "CurveAngle", 90, Real},
    {nullptr, "FirstStep", 0, Int},
    {nullptr, "CCWSelect", 0, Flag},
    {nullptr, "AlignSide", 1, Flag},
    {"SpiralStair", "OuterSRad", 240, Int},
    {nullptr, "InnerSRad", 64, Int},
    {nullptr, "StepHeight", 16, Int},
    {nullptr, "StepThickness", 32, Int},
    {nullptr, "OuterWallRadius", 256, Int},
    {nullptr, "NumSteps", 8, Int},
    {nullptr, "CycleNum", 8, Int},
    {nullptr, "AlignSide", 1, Flag},
    {nullptr, "Clockwise", 1, Flag},
    {nullptr, "IntFill", 0, Flag},
    {nullptr, "ExtFill", 0, Flag},
    {nullptr, "CeilingSloped", 0, Flag},
    {nullptr, "SurfaceSloped", 0, Flag},
    {"Sphere", "OuterRadius", 512, Int},
    {nullptr, "InnerRadius", 496, Int},
    {nullptr, "RadialStripes", 8, Int},
    {nullptr, "VerticalStripes", 4, Int},
    {nullptr, "IsHollow", 0, Flag},
    {"Volumetric", "NumSheets", 2, Int},
    {nullptr, "Height", 128, Real},
    {nullptr, "Radius", 64, Real},
    {"Tube", "OuterRadius", 512, Int},
    {nullptr, "InnerRadius", 496, Int},
    {nullptr, "Height", 256, Int},
    {nullptr, "Sides", 8, Int},
    {nullptr, "Hollow", 0, Flag},
    {nullptr, "AlignSide", 1, Flag},
};

} // namespace

// Makes a new list at each call, so changes to a returned record do not reach the table.
std::vector<NativeBuilderRecord> specialBrushDefaults() {
    std::vector<NativeBuilderRecord> records;
    for (const DefaultRow& row : defaultRows) {
        // The first row must name a builder, because back() below needs a record to exist.
        if (row.builder != nullptr)
            records.push_back(NativeBuilderRecord{row.builder, {}});
        records.back().parameters.push_back(
            NativeBuilderParam{row.parameter, row.value, row.kind == Int, row.kind == Flag});
    }
    return records;
}

} // namespace hv
