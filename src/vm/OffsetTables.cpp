/*
 * Expands the same .def lists twice: first into one 64-bit slot per property, each starting as
 * unboundOffset, then into per-group tables whose property entries pair a name with the address of
 * that slot. Code that walks a table from offsetTable can so reach the very variables that other
 * code reads by name. A list used for a table must also be in the first pass, which defines the
 * slots its entries point to.
 */
#include "vm/OffsetTables.h"

#include "vm/Offsets.h"

namespace hv {

namespace offsets {

// Classes own no slot, so both class macros expand to nothing in this pass.
#define HV_OFFSET_CLASS(Pkg, Cls)
#define HV_OFFSET_LOOKUP_CLASS(Pkg, Cls)
#define HV_OFFSET(Cls, Prop)                                                                                 \
    namespace Cls {                                                                                          \
    std::uint64_t Prop = unboundOffset;                                                                      \
    }
#define HV_OFFSET_OPTIONAL(Cls, Prop) HV_OFFSET(Cls, Prop)
#include "vm/OffsetTablesEngine.def"
#include "vm/OffsetTablesExtension.def"
#include "vm/OffsetTablesFire.def"
#include "vm/OffsetTablesGame.def"
#include "vm/OffsetTablesRidAru.def"
#undef HV_OFFSET_CLASS
#undef HV_OFFSET_LOOKUP_CLASS
#undef HV_OFFSET
#undef HV_OFFSET_OPTIONAL

} // namespace offsets

namespace {

using Kind = OffsetEntry::Kind;

#define HV_OFFSET_CLASS(Pkg, Cls) {Kind::Class, #Pkg "." #Cls, nullptr},
#define HV_OFFSET_LOOKUP_CLASS(Pkg, Cls) {Kind::Class, #Pkg "." #Cls, nullptr},
// A property entry carries no class name; only its slot and its place in the list tie it to one.
#define HV_OFFSET(Cls, Prop) {Kind::Required, #Prop, &offsets::Cls::Prop},
#define HV_OFFSET_OPTIONAL(Cls, Prop) {Kind::Optional, #Prop, &offsets::Cls::Prop},

const OffsetEntry engineTable[] = {
#include "vm/OffsetTablesEngine.def"
};
const OffsetEntry fireTable[] = {
#include "vm/OffsetTablesFire.def"
};
const OffsetEntry extensionTable[] = {
#include "vm/OffsetTablesExtension.def"
};
const OffsetEntry ridAruTable[] = {
#include "vm/OffsetTablesRidAru.def"
};
const OffsetEntry gameTable[] = {
#include "vm/OffsetTablesGame.def"
};

#undef HV_OFFSET_CLASS
#undef HV_OFFSET_LOOKUP_CLASS
#undef HV_OFFSET
#undef HV_OFFSET_OPTIONAL

} // namespace

std::span<const OffsetEntry> offsetTable(OffsetGroup group) {
    switch (group) {
    case OffsetGroup::Engine:
        return engineTable;
    case OffsetGroup::Fire:
        return fireTable;
    case OffsetGroup::Extension:
        return extensionTable;
    case OffsetGroup::RidAru:
        return ridAruTable;
    case OffsetGroup::Game:
        return gameTable;
    }
    // A group with no case above gets an empty span, so a loop over it does nothing.
    return {};
}

} // namespace hv
