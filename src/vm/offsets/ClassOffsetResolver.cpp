/*
 * Answers the offset binder's lookups from the class registry, handing classes out as untyped
 * pointers and casting them back to read a property's offset.
 */
#include "vm/offsets/ClassOffsetResolver.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"

namespace hv {

const void* ClassOffsetResolver::findClass(std::string_view qualifiedName) {
    // The hv:: prefix is needed: without it the member would call itself.
    return hv::findClass(qualifiedName);
}

// The cast is unchecked, so cls must be a non-null result of findClass.
std::optional<std::int64_t> ClassOffsetResolver::propertyOffset(const void* cls, std::string_view property) {
    const UProperty* found = static_cast<const UClass*>(cls)->findProperty(Name(property));
    if (!found)
        return std::nullopt;
    return found->offset;
}

} // namespace hv
