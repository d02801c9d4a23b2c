#pragma once

namespace hv::extension {

// The natives of the text widget family: text and large text windows, buttons, toggles and checkboxes.
void registerTextWindowNatives();

// The registrars it calls, one per family file.
void registerTextNatives();
void registerButtonNatives();

} // namespace hv::extension
