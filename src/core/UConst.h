#pragma once

#include "core/UField.h"

#include <string>

namespace hv {

// A named constant, its value kept as the text it was declared with.
class UConst : public UField {
public:
    std::string value;
};

} // namespace hv
