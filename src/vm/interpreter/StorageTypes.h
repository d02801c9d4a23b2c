#pragma once

#include "vm/interpreter/ResultType.h"

namespace hv {

class UProperty;

// ResultType::of the property, worked out once per property and layout: a registered property keeps its
// storage type until a layout runs again.
ResultType storageType(const UProperty* property);

} // namespace hv
