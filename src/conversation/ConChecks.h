#pragma once

#include "conversation/ConModel.h"

#include <string>
#include <vector>

// What would make a conversation fail or misbehave in the game, one line per problem. Nothing is changed.
namespace hv::compiler {

std::vector<std::string> validateConFile(const ConFile& file);

// The non-empty labels an event of its own type can jump to within its conversation, in field order.
std::vector<std::string> conEventJumpLabels(const ConEvent& event);

} // namespace hv::compiler
