#pragma once

#include "extension/WindowResources.h"

#include <array>
#include <cstdint>
#include <functional>

namespace hv {
class Canvas2D;
class UObject;
struct Vector;
} // namespace hv

namespace hv::extension {

class UGC;
class URootWindow;

// What a script asks the host to draw an actor with: the actor, the GC's clip rectangle in pixels, and
// three flags, two numbers and an object whose meaning is the host's.
struct ActorDrawRequest {
    UObject* actor = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    std::array<uint8_t, 3> flags{};
    std::array<float, 2> values{};
    UObject* reference = nullptr;
};

// The process-wide state of the window system. The hooks are the host's; an empty one means the
// operation is not available.
struct GuiState {
    GuiState() = default;
    ~GuiState();
    GuiState(const GuiState&) = delete;
    GuiState& operator=(const GuiState&) = delete;

    float screenWidth = 800.0f; // pixels
    float screenHeight = 600.0f;
    URootWindow* root = nullptr;
    UGC* rootGC = nullptr;
    UGC* windowGC = nullptr;
    Canvas2D* drawCanvas = nullptr; // the canvas of the drawing pass in progress
    Canvas2D* hostCanvas = nullptr; // the canvas the host gave for drawing that script asks for
    std::array<uint8_t, 256> keyDown{};
    int32_t visibleModalCount = 0;
    double clock = 0.0;          // seconds, the sum of all tick times
    KeptObject textFont;         // "Extension.TechMedium", the default text font (defaultTextFont)
    KeptObject underlineTexture; // "Extension.Solid", what underlines are drawn with

    // Renders a viewport window's 3D view into the canvas; the description is the viewport window's.
    std::function<void(Canvas2D&, const void* viewDescription)> viewportHook;
    // Draws an actor into a pixel rectangle of the drawing canvas.
    std::function<void(Canvas2D&, const ActorDrawRequest&)> drawActorHook;
    // Projects a world location to a screen point in pixels; true when it lies in front of the view.
    std::function<bool(const Vector& location, float& x, float& y)> projectHook;
    // Plays a window sound: the sound, the pawn of the window's root (or none), volume and pitch.
    std::function<void(UObject* sound, UObject* pawn, float volume, float pitch)> playSoundHook;
};

// Made on first use.
GuiState& guiState();

} // namespace hv::extension
