#pragma once

#include "conversation/ConModel.h"

#include <cstdint>

// Naming event types and making new events; the edits of conversations and their events are members of
// ConFile and ConConversation.
namespace hv::compiler {

// The display name of a type code; "Unknown" outside the codes.
const char* conEventTypeName(int32_t type);

// A new event of that type with its defaults: the player speaks a Speech and receives a Transfer Object,
// and a Move Camera keeps the distance as it is.
ConEvent makeConEvent(int32_t type);

} // namespace hv::compiler
