#pragma once

namespace hv::extension {

// The extension layer's process-wide state is the window system's record (extension/GuiState.h) and the
// conversation labels' generator (extension/LabelChoice.h). Its reset forgets every object the window
// system names (the root window, its GCs, the states GCs saved, the font and texture it keeps), whose
// addresses a later object may reuse, and starts the labels' draws again from their seed; the host's hooks
// stay. The runtime reset runs it (the layer adds it to the layer resets).
void resetExtensionState();

// The window system's part of the reset, beside the GC state it clears (gc/GCState.cpp).
void forgetWindowObjects();

} // namespace hv::extension
