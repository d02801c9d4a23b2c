#pragma once

#include "vm/fast/VerifiedCode.h"

// Member chains through other objects (`P.Target.Weapon.Ammo`) laid out for the verified context.
namespace hv::verified {

// Keeps in the context `op` (built, its object and member verified) the chain its object is reached through
// (ContextPayload::links), where every link reads an object variable of its holder in place and each member
// begins where the checked way finds it after its object; a chain of no link, or one that does not fit, keeps
// none and runs link by link.
void layOutChain(VerifiedOp& op);

} // namespace hv::verified
