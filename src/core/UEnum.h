#pragma once

#include "core/UField.h"

#include <vector>

namespace hv {

// An enumeration: enumerator i has the value i.
class UEnum : public UField {
public:
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<Name> names;
};

} // namespace hv
