#pragma once

#include "brush/NativeBuilderRecord.h"

#include <string>

namespace hv {

// NumSheets crossed, two-sided vertical "Sheet" quads through the Z axis (group "Volumetric"), sheet i
// at i·180°/N, Height tall and twice Radius wide. Refused with "Bad parameters in brush builder" when
// NumSheets is below 2 or Height or Radius is not above 0.
bool buildVolumetric(const NativeBuilderRecord& record, UObject* brush, std::string* error);

} // namespace hv
