#pragma once

#include "vm/fast/VerifiedCode.h"

#include <cstddef>
#include <vector>

namespace hv::vm {

// A verified form keeps one op per code byte (a few hundred bytes each), so a kilobyte of code needs a
// table of several hundred kilobytes. Forms are dropped and built again whenever code or layouts change;
// the tables of dropped forms are kept for the next ones, so that building a form costs no fresh
// allocation, page faults or unmapping of a large block. Only a few tables of modest size are kept.

// A table of `size` default ops, reusing a kept one where one is large enough.
std::vector<VerifiedOp> takeOpTable(size_t size);

// Keeps the table for a later form when there is room; else frees it.
void keepOpTable(std::vector<VerifiedOp>&& table);

} // namespace hv::vm
