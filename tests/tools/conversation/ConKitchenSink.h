#pragma once

#include "conversation/ConModel.h"

#include <cstdint>

namespace hv::compiler::test {

// A model with something in every field the file stores: two conversations (the second a DiveRizo one
// without an owner), events of all 19 types, every camera type, a completed and an open goal, choices with
// and without a skill, a speech without a speaker, and a name table with an entry that references do not
// use. Written in the given version.
ConFile kitchenSinkModel(int32_t version);

} // namespace hv::compiler::test
