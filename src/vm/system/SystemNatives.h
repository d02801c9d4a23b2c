#pragma once

namespace hv {

// Registers the natives of the script base class, by number and by class and function name. Runs once at
// start-up, before any script function runs.
void registerSystemNatives();

} // namespace hv
