#pragma once

namespace hv {

class UObject;

// Sends the named script event to `to` with `about` as its one parameter; nothing when `to` has no such
// event or is pending kill. Returns whether a function ran and returned a true bool.
bool sendActorEvent(UObject* to, const char* event, UObject* about);

} // namespace hv
