#pragma once

namespace hv::extension {

// Registers the native parts of the extension package's classes under their bare class names, the window
// classes first, then the conversation runtime's. Script subclasses get the nearest one up their chain.
void registerFactories();

} // namespace hv::extension
