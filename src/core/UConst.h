#pragma once

#include "core/UField.h"

#include <string>

namespace hv {

// A named constant, its value kept as the text it was declared with.
class UConst : public UField {
public:
    void serialize(PackageReader& reader, Linker& linker) override;

    std::string value;
};

} // namespace hv
