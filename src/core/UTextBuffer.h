#pragma once

#include "core/UObject.h"

#include <string>

namespace hv {

// Script source text.
class UTextBuffer : public UObject {
public:
    std::string text;
};

} // namespace hv
