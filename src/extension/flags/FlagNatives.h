#pragma once

namespace hv::extension {

// The flag database natives 1100-1130 and the extension-string natives 1140-1146.
void registerFlagBaseNatives();
// The extension-string natives 1140-1146 alone.
void registerExtStringNatives();

} // namespace hv::extension
