#pragma once

#include "core/Name.h"

namespace hv {

class UObject;

// A name not handed out before: the class's name followed by a decimal counter
// kept per class, skipping names already given to created objects.
Name makeUniqueObjectName(const UObject* cls);

} // namespace hv
