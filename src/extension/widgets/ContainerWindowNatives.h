#pragma once

namespace hv::extension {

// The natives of the container windows: clip, scroll area, tile, radio box, border and viewport windows.
void registerContainerWindowNatives();

// The registrars it calls, one per family file.
void registerClipWindowNatives();
void registerTileWindowNatives();
void registerBorderWindowNatives();
void registerViewportWindowNatives();
void registerScrollAreaWindowNatives();

} // namespace hv::extension
