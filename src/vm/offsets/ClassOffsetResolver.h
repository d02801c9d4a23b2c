#pragma once

#include "vm/offsets/OffsetBinding.h"

namespace hv {

// The offset resolver over the class registry: classes found (and loaded) with hv::findClass, properties
// looked up among the class's laid-out properties, inherited ones included.
class ClassOffsetResolver : public OffsetResolver {
public:
    const void* findClass(std::string_view qualifiedName) override;
    std::optional<std::int64_t> propertyOffset(const void* cls, std::string_view property) override;
};

} // namespace hv
