#pragma once

namespace hv::extension {

// The natives of the text widget family: text and large text windows, buttons, toggles, checkboxes, edit
// windows and text logs.
void registerTextWindowNatives();

// The registrars it calls, one per family file.
void registerTextNatives();
void registerButtonNatives();
void registerEditNatives();
void registerTextLogNatives();

} // namespace hv::extension
