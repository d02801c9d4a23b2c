#pragma once

#include "core/Vector.h"
#include "extension/UWindow.h"

#include <cstdint>

namespace hv::extension {

// What a viewport window hands the host's viewport hook: where to draw (screen pixels) and the camera.
struct ViewportRenderRequest {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    Vector location;
    Rotator rotation;
    float fieldOfView = 90.0f;
    UObject* originActor = nullptr;
    UObject* watchActor = nullptr;
    uint8_t showActor = 0;
    uint8_t showWeapons = 0;
    uint8_t clearZ = 0;
};

// Shows a 3D view of the world through the host's viewport hook, its camera following an origin actor
// and turning to a watched one; without the hook or a drawing pass, a stretched default texture.
class UViewportWindow : public UWindow {
public:
    void draw(UObject* gc) override;

    // The camera the view would be drawn from: the fixed one, or the origin actor's moved by the relative
    // offsets, turned toward the watch actor when there is one.
    void camera(Vector& location, Rotator& rotation) const;
};

// The rotation that looks from `from` toward `to`, each angle truncated and kept to 16 bits, roll 0.
Rotator rotationToward(const Vector& from, const Vector& to);

} // namespace hv::extension
