/*
 * Builds a brush of flat vertical sheets that cross on the Z axis. The parameters are checked
 * first, then each sheet is written as one four-cornered polygon into a BuilderGeometry, whose
 * finish call hands the result to the brush and supplies the return value.
 */
#include "brush/VolumetricBuilder.h"

#include "brush/BuilderGeometry.h"
#include "brush/BuilderRounding.h"
#include "brush/NativeBuilderParams.h"

#include <cmath>
#include <numbers>

namespace hv {

namespace {

// Not solid (0x8) and two-sided (0x100).
constexpr uint32_t sheetFlags = 0x108;

} // namespace

bool buildVolumetric(const NativeBuilderRecord& record, UObject* brush, std::string* error) {
    const int32_t sheets = builderParamCount(record, "NumSheets");
    const double height = builderParamRaw(record, "Height");
    const double radius = builderParamRaw(record, "Radius");
    // One sheet is refused as well as none; the caller may pass a null error and still gets false.
    if (sheets < 2 || height <= 0 || radius <= 0) {
        if (error != nullptr)
            *error = "Bad parameters in brush builder";
        return false;
    }
    BuilderGeometry geometry;
    const double top = height / 2;
    for (int32_t i = 0; i < sheets; ++i) {
        // Half a turn is enough because each quad reaches to both sides of the axis: 3 sheets
        // stand at 0°, 60° and 120°, and 180° would repeat the first.
        const double angle = static_cast<double>(i) * std::numbers::pi / sheets;
        const double c = radius * std::cos(angle);
        const double s = radius * std::sin(angle);
        geometry.beginPoly("Sheet", 4);
        geometry.pendingPolyFlags = sheetFlags;
        // Negated before rounding: the cut goes downwards, so −c and c do not round alike.
        geometry.pending[0] = {roundBuilderCoordinate(c), roundBuilderCoordinate(s), roundBuilderCoordinate(top)};
        geometry.pending[1] = {roundBuilderCoordinate(c), roundBuilderCoordinate(s), roundBuilderCoordinate(-top)};
        geometry.pending[2] = {roundBuilderCoordinate(-c), roundBuilderCoordinate(-s), roundBuilderCoordinate(-top)};
        geometry.pending[3] = {roundBuilderCoordinate(-c), roundBuilderCoordinate(-s), roundBuilderCoordinate(top)};
    }
    return geometry.finish(brush, "Volumetric", false, error);
}

} // namespace hv
