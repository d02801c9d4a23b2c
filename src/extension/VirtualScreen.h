#pragma once

// Geometry of the virtual screen on which windows are laid out: screen pixels divided by the GUI scale.
// The root window is the largest centred 4:3 area; the root's children may use a band up to 16:9 wide.
// All of it reads the GUI state's screen size and works in 32-bit floats.
namespace hv::extension {

class UWindow;

// max(1, round(min(0.75 W, H) / 600)).
float guiScale();
// Height in pixels of the largest 4:3 area of the screen.
float guiAspectHeight();
// Width of the root window, virtual units.
float rootWindowWidth();
// Height of the root window, virtual units.
float virtualScreenHeight();
// Width of the band the root's children may cover, virtual units.
float virtualScreenWidth();
// True when the window, under a parent in a tree whose top is a root, spans the whole virtual width
// from `absoluteX`.
bool coversVirtualWidth(UWindow* window, float absoluteX);

} // namespace hv::extension
