#pragma once

#include "brush/NativeBuilderRecord.h"

#include <cstdint>
#include <string_view>

// How the native builders read their parameters: by exact, case-sensitive name, the first match
// counting, a missing one reading as 0; then in one of four forms.
namespace hv {

// The double as it stands.
double builderParamRaw(const NativeBuilderRecord& record, std::string_view name);
// Floored (towards minus infinity) when its magnitude is below 2^52; larger values and NaN unchanged.
double builderParamWhole(const NativeBuilderRecord& record, std::string_view name);
// The whole form truncated to int32, held to the int range; NaN gives 0.
int32_t builderParamCount(const NativeBuilderRecord& record, std::string_view name);
// Non-zero; a NaN counts as true.
bool builderParamFlag(const NativeBuilderRecord& record, std::string_view name);

// The whole form of a value: floor below 2^52 in magnitude, else the value.
double wholeOf(double value);
// Truncation of a double towards zero, held to the int32 range; NaN gives 0.
int32_t saturatedInt32(double value);

} // namespace hv
