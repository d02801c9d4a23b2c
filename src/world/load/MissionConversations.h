#pragma once

namespace hv {

class UObject;

// Gathers the conversations of the bound mission that the actor owns, by its BindName and then its
// BarkBindName, into a fresh list of RidAru.ConListItem objects in its ConListItems: the bark matches
// first, each half in reverse conversation order. The counts of the conversations its previous list held
// are released first. Without a bound mission the list is emptied.
void rebindConListItems(UObject* actor);

} // namespace hv
