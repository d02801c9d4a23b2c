#pragma once

#include "core/Frame.h"
#include "extension/NativeRules.h"
#include "vm/procedural/ScriptValues.h"

#include <cstdint>

namespace hv::extension {

// The natives of the text widget family: text and large text windows, buttons, toggles and checkboxes.
void registerTextWindowNatives();

// The registrars it calls, one per family file.
void registerTextNatives();
void registerButtonNatives();

inline void setBoolProperty(UObject& object, std::uint64_t offset, bool value) {
    setScriptValueAt(object, offset, uint32_t{value ? 1u : 0u});
}

} // namespace hv::extension
