#pragma once

#include "core/UObject.h"

#include <string>
#include <unordered_map>
#include <vector>

// The events of a conversation and the actors they name, shared by the binding natives.
namespace hv::extension {

// A lower-cased bind name to the actor that has it.
using BindTable = std::unordered_map<std::string, UObject*>;

// The conversation's events from its eventList along nextEvent, each loaded. The chain comes from package
// data, so the walk stops at the first event met again.
std::vector<UObject*> conversationEvents(UObject& conversation);

// Enters a live actor with a property block and a non-empty BindName under its lower-cased BindName; a
// later actor replaces an earlier one of the same key.
void addToBindTable(BindTable& table, UObject* object);

// Sets every actor field of the event's type to the table's actor under its name field, None when the
// table has none, or to None when clearing.
void applyBindTable(UObject& event, const BindTable& table, bool clear);

// Sets the event's actor fields whose names match the actor's BarkBindName or BindName, as the rules of
// binding to one actor allow; the others keep their values.
void bindEventToActor(UObject& event, UObject& actor, bool firstPerson);

} // namespace hv::extension
