#pragma once

#include "core/UObject.h"

#include <string>

namespace hv {

// Script source text.
class UTextBuffer : public UObject {
public:
    void serialize(PackageReader& reader, Linker& linker) override;

    std::string text;
};

} // namespace hv
