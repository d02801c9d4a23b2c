/*
 * Expands the same .def files twice under different macros, first into the slot variables and then
 * into the rows that point at them. A line added to a .def file therefore yields both its slot and
 * its table row. The macros must be undefined between the passes so that they can take their
 * second meaning.
 */
#include "vm/offsets/OffsetTables.h"

#include "vm/offsets/Offsets.h"

namespace hv {

namespace offsets {

// Class lines need no storage, so they expand to nothing in this pass.
#define HV_OFFSET_CLASS(Pkg, Cls)
#define HV_OFFSET_LOOKUP_CLASS(Pkg, Cls)
// The class namespace is reopened for each property. A class and property pair may stand only once
// across the five files, as a second definition would not compile.
#define HV_OFFSET(Cls, Prop)                                                                                 \
    namespace Cls {                                                                                          \
    std::uint64_t Prop = unboundOffset;                                                                      \
    }
#define HV_OFFSET_OPTIONAL(Cls, Prop) HV_OFFSET(Cls, Prop)
#include "vm/offsets/OffsetTablesEngine.def"
#include "vm/offsets/OffsetTablesExtension.def"
#include "vm/offsets/OffsetTablesFire.def"
#include "vm/offsets/OffsetTablesGame.def"
#include "vm/offsets/OffsetTablesRidAru.def"
#undef HV_OFFSET_CLASS
#undef HV_OFFSET_LOOKUP_CLASS
#undef HV_OFFSET
#undef HV_OFFSET_OPTIONAL

} // namespace offsets

namespace {

using Kind = OffsetEntry::Kind;

// The literals join into one name: Engine and Actor give "Engine.Actor". Each row brings its own
// trailing comma.
#define HV_OFFSET_CLASS(Pkg, Cls) {Kind::Class, #Pkg "." #Cls, nullptr},
#define HV_OFFSET_LOOKUP_CLASS(Pkg, Cls) {Kind::Class, #Pkg "." #Cls, nullptr},
#define HV_OFFSET(Cls, Prop) {Kind::Required, #Prop, &offsets::Cls::Prop},
#define HV_OFFSET_OPTIONAL(Cls, Prop) {Kind::Optional, #Prop, &offsets::Cls::Prop},

const OffsetEntry engineTable[] = {
#include "vm/offsets/OffsetTablesEngine.def"
};
const OffsetEntry fireTable[] = {
#include "vm/offsets/OffsetTablesFire.def"
};
const OffsetEntry extensionTable[] = {
#include "vm/offsets/OffsetTablesExtension.def"
};
const OffsetEntry ridAruTable[] = {
#include "vm/offsets/OffsetTablesRidAru.def"
};
const OffsetEntry gameTable[] = {
#include "vm/offsets/OffsetTablesGame.def"
};

#undef HV_OFFSET_CLASS
#undef HV_OFFSET_LOOKUP_CLASS
#undef HV_OFFSET
#undef HV_OFFSET_OPTIONAL

} // namespace

// The spans view static arrays and stay valid for the whole run.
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
    return {};
}

} // namespace hv
