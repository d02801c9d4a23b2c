#pragma once

namespace hv::extension {

// Registers the native parts of the conversation runtime's script classes under their bare class names, in
// this order: ConAudioList, ConEventRandomLabel, HalvanTextParser. Script subclasses get the same native
// part (the object system takes the nearest registered class up the chain).
void registerRidAruFactories();

} // namespace hv::extension
