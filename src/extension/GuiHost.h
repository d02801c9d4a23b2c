#pragma once

#include "extension/GuiState.h"

#include <cstdint>

namespace hv {
class Canvas2D;
}

namespace hv::extension {

class URootWindow;

// The entries a host that runs the GUI calls each frame: tick, input, then render.

void setGuiScreenSize(float width, float height);
// The canvas script drawing requests go to; its size becomes the screen size.
void setGuiCanvas(Canvas2D* canvas);
// Advances the GUI clock and ticks the live root.
void tickGui(float seconds);
void renderGui(Canvas2D& canvas);
// A key or axis event: action 1 press, 2 repeat, 3 release, 4 axis. True when a window took it or a modal
// window is shown.
bool guiInputEvent(uint8_t key, uint8_t action, float delta);
bool guiMouseButton(uint8_t key, bool pressed);
// The mouse at (x, y) in pixels.
void guiMouseMove(float x, float y);
// One typed character (its low byte); taken only while a modal window is shown.
bool guiCharInput(int32_t code);
// The mouse in pixels; false, with the outs untouched, without a live root.
bool guiMousePosition(float& x, float& y);
// A modal window is shown and the root wants its cursor drawn.
bool guiWantsCursor();
// The current root; a root marked deleted is forgotten.
URootWindow* guiRootWindow();
// Destroys the root and forgets every held key and shown modal window.
void shutdownGui();

// Each replaces (and destroys) the hook it sets; an empty callable takes the operation away.
void setViewportRenderHook(decltype(GuiState::viewportHook) hook);
void setDrawActorHook(decltype(GuiState::drawActorHook) hook);
void setProjectHook(decltype(GuiState::projectHook) hook);
void setPlaySoundHook(decltype(GuiState::playSoundHook) hook);

} // namespace hv::extension
