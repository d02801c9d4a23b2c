#pragma once

#include <cstdint>

// Byte offsets of the script properties that native code reads and writes, one process-wide slot per
// (class, property) pair. Each class has a namespace named after the class without its package, holding an
// unsigned slot per property (hv::offsets::Actor::Location, hv::offsets::ConEvent::Label). A property's
// value lies at an object's property block plus its slot. Slots hold unboundOffset until start-up binds them
// (vm/offsets/OffsetBinding.h) and keep it for a class that is missing or a property it lacks; readers never
// test them, they read and write through the block checks of core/ScriptValues.h, which an unbound slot
// always fails.
namespace hv {

// The value of a slot that no binding filled: past the end of every property block, so that a read through
// it gives zero and a write changes nothing. Byte 0 would be the first property of every object. It is the
// largest offset a slot holds, and adding an element's place to it cannot wrap around to the start of a
// block.
inline constexpr std::uint64_t unboundOffset = 0x7FFF'FFFF'FFFF'FFFF;

} // namespace hv

namespace hv::offsets {

#define HV_OFFSET_CLASS(Pkg, Cls)
#define HV_OFFSET_LOOKUP_CLASS(Pkg, Cls)
#define HV_OFFSET(Cls, Prop)                                                                                 \
    namespace Cls {                                                                                          \
    extern std::uint64_t Prop;                                                                               \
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

} // namespace hv::offsets
