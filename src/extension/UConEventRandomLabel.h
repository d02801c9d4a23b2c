#pragma once

#include "core/UObject.h"

#include <string>
#include <vector>

namespace hv::extension {

// The native part of RidAru.ConEventRandomLabel: the labels a Random Label event chooses among, in order.
// The script property "labels" is not used for them.
class UConEventRandomLabel : public UObject {
public:
    // A compact count, then that many package strings, appended in order; a count of 0 or below reads
    // nothing more.
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<std::string> labels;
};

} // namespace hv::extension
