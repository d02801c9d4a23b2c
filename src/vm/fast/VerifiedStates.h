#pragma once

#include "vm/fast/VerifiedCode.h"

// The verified form of GotoState (VerifiedStates.cpp).
namespace hv::verified {

// True when `native` is the system's GotoState under its number.
bool isGotoState(uint32_t nativeIndex, NativeFunction native);

// GotoState with name constants for the state and the label, their indexes kept in aWord and bWord (0, None,
// for no label: the same as the native reads), run without the native's own reads while the native stays
// and the name table holds both names; else the checked way.
void gotoStateCall(const VerifiedOp&, Frame&, UObject*, void*, const ResultType&);

} // namespace hv::verified
