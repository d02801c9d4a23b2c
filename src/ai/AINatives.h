#pragma once

namespace hv {

class UEventManager;

// Registers the senses' and the event manager's natives (700, 701, 705-707, 710, 711, 713-716) and the
// factories of the five event manager classes; runs before the first package is opened.
void registerAINatives();

// The event manager of the current world's LevelInfo when it is one; null otherwise.
UEventManager* currentEventManager();

} // namespace hv
