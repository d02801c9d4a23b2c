/*
 * Looks up builder parameters and converts them in stages: raw value, whole value, then a count
 * held to int32.
 */
#include "brush/NativeBuilderParams.h"

#include <cmath>
#include <limits>

namespace hv {

namespace {

// Doubles of this magnitude and more are whole already.
constexpr double wholeLimit = 4503599627370496.0; // 2^52

} // namespace

double builderParamRaw(const NativeBuilderRecord& record, std::string_view name) {
    for (const NativeBuilderParam& parameter : record.parameters) {
        if (parameter.name == name)
            return parameter.value;
    }
    return 0;
}

double wholeOf(double value) {
    // Floors −2.5 to −3. A NaN fails the comparison and is returned as it is.
    return std::fabs(value) < wholeLimit ? std::floor(value) : value;
}

int32_t saturatedInt32(double value) {
    // NaN has to go first: it would pass both range tests and reach a cast with no defined result.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    // The bound is one lower than the minimum because −2147483648.5 still truncates to a valid
    // int32.
    if (value <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

double builderParamWhole(const NativeBuilderRecord& record, std::string_view name) {
    return wholeOf(builderParamRaw(record, name));
}

int32_t builderParamCount(const NativeBuilderRecord& record, std::string_view name) {
    return saturatedInt32(builderParamWhole(record, name));
}

bool builderParamFlag(const NativeBuilderRecord& record, std::string_view name) {
    return builderParamRaw(record, name) != 0;
}

} // namespace hv
