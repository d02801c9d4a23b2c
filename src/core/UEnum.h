#pragma once

#include "core/UField.h"

#include <vector>

namespace hv {

// An enumeration: enumerator i has the value i.
class UEnum : public UField {
public:
    std::vector<Name> names;
};

} // namespace hv
