#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace hv {

// The class groups of the offset tables, in the order start-up binds them.
enum class OffsetGroup { Engine, Fire, Extension, RidAru, Game };

// One line of an offset table. A table is a run of classes in binding order, each class entry
// followed by the entries of its properties; a class with no property entries is only looked up.
struct OffsetEntry {
    enum class Kind : std::uint8_t { Class, Required, Optional };

    Kind kind;
    std::string_view name; // the package-qualified class name ("Engine.Actor") or the property name
    std::uint64_t* slot;   // the property's slot in hv::offsets; null for a class
};

std::span<const OffsetEntry> offsetTable(OffsetGroup group);

} // namespace hv
