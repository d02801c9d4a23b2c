#pragma once

#include "vm/offsets/OffsetTables.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hv {

// What binding needs of the class registry: classes by package-qualified name and the laid-out
// offsets of their properties. Errors the lookups raise (a broken package) pass through the binders.
class OffsetResolver {
public:
    virtual ~OffsetResolver() = default;

    // The class named "Package.Class", loaded so that its properties are laid out; null when absent.
    virtual const void* findClass(std::string_view qualifiedName) = 0;
    // The byte offset of the named property in the class's property block, inherited properties
    // included; empty when the class has no such property.
    virtual std::optional<std::int64_t> propertyOffset(const void* cls, std::string_view property) = 0;
};

// Binds one table, class by class in table order. A class that is not found gets the line
// "missing class <Package.Class>" on standard error and its slots are left alone (unbound, as start-up
// finds them). A found class has
// each property's offset stored in its slot; an optional property it lacks is skipped silently, a
// required one gets the line "missing property <Package.Class>.<Property>" and its slot is left alone.
void bindOffsetTable(std::span<const OffsetEntry> table, OffsetResolver& resolver);

// The five binders, run once by start-up in this order.
void bindEngineOffsets(OffsetResolver& resolver);
void bindFireOffsets(OffsetResolver& resolver);
void bindExtensionOffsets(OffsetResolver& resolver);
void bindRidAruOffsets(OffsetResolver& resolver);
void bindGameOffsets(OffsetResolver& resolver);

// True when the slot holds an offset rather than unboundOffset (vm/offsets/Offsets.h), whoever stored it.
bool isOffsetBound(std::uint64_t slot);

} // namespace hv
