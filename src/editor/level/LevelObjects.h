#pragma once

#include <cstdint>
#include <string>

namespace hv {
class UClass;
class UObject;
} // namespace hv

namespace hv::editor {

class Document;

// An entry of a level's actor list that the editor works on: present, not deleted, with a property
// block, an Actor.
bool isLiveActor(const UObject* object);

// A class the editor can place in a level: known, not abstract, the actor class or below it.
bool isPlaceableClass(const UClass* cls, const UClass* actorClass);

// Ends the "Add" step the caller began for an actor it spawned: a failed spawn cancels the step with
// "cannot add <typed>"; a new actor is committed, listed, selected and named in the status.
bool finishAddStep(Document& document, UObject* actor, const std::string& typed);

} // namespace hv::editor
