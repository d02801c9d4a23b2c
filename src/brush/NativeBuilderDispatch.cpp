/*
 * Finds the native builder named by a record and runs it on the brush. The parameters are checked
 * before the builder is called, and a build that exceeds the poly limit is turned from an
 * exception into a false result with its message.
 */
#include "brush/NativeBuilderRecord.h"

#include "brush/BuilderGeometry.h"
#include "brush/CurvedStairBuilder.h"
#include "brush/LinearStairBuilder.h"
#include "brush/SphereBuilder.h"
#include "brush/SpiralStairBuilder.h"
#include "brush/TubeBuilder.h"
#include "brush/VolumetricBuilder.h"

#include <cmath>
#include <string_view>

namespace hv {

namespace {

using NativeBuilder = bool (*)(const NativeBuilderRecord& record, UObject* brush, std::string* error);

// The name is a view of a string literal, which lives as long as the program.
struct BuilderEntry {
    std::string_view name;
    NativeBuilder build;
};

// The native builders by their exact names.
constexpr BuilderEntry builders[] = {
    {"LinearStair", &buildLinearStair},
    {"CurvedStair", &buildCurvedStair},
    {"SpiralStair", &buildSpiralStair},
    {"Sphere", &buildSphere},
    {"Volumetric", &buildVolumetric},
    {"Tube", &buildTube},
};

void setError(std::string* error, const std::string& text) {
    if (error != nullptr)
        *error = text;
}

// NaN and infinities would reach the vertices and the integer conversions; flags take any value.
bool parametersFinite(const NativeBuilderRecord& record) {
    for (const NativeBuilderParam& parameter : record.parameters) {
        if (!parameter.isBoolean && !std::isfinite(parameter.value))
            return false;
    }
    return true;
}

} // namespace

bool buildSpecialBrush(const NativeBuilderRecord& record, UObject* brush, std::string* error) {
    // Clears any message left over from an earlier build.
    setError(error, "");
    for (const BuilderEntry& entry : builders) {
        if (entry.name != record.name)
            continue;
        // Checked after the name has matched, so an unknown builder is reported as such even when
        // its values are bad too.
        if (!parametersFinite(record)) {
            setError(error, "Bad parameters in brush builder");
            return false;
        }
        // Only the poly limit is handled here; other exceptions pass on to the caller.
        try {
            return entry.build(record, brush, error);
        } catch (const BuilderPolyLimitError& limit) {
            setError(error, limit.what());
            return false;
        }
    }
    setError(error, "Unknown brush builder");
    return false;
}

} // namespace hv
