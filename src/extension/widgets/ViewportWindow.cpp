/*
 * Fills a render request for the host's viewport hook, or draws a tinted texture when there is no
 * view to show. The camera is worked out afresh at each draw from the script properties and built
 * in layers: the fixed place, then the origin actor's with its offsets, then the turn toward the
 * watched actor, a later layer overriding an earlier one. The background goes under the picture
 * and the script's own drawing over it.
 */
#include "extension/widgets/UViewportWindow.h"

#include "core/IntMath.h"
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/VirtualScreen.h"
#include "extension/WindowResources.h"
#include "extension/gc/UGC.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <numbers>

namespace hv::extension {

namespace v = offsets::ViewportWindow;
namespace g = offsets::GC;

namespace {

// An actor reference the camera may use: a live actor with its properties. Package data can put any
// object in the property, so the class is tested before actor fields are read.
const UObject* usableActor(const UObject* object) {
    if (!object || object->pendingKill || !object->propertyBlock || !object->isA(Name("Actor")))
        return nullptr;
    return object;
}

// An angle in radians as rotation units, truncated and kept to its low 16 bits.
int32_t angleUnits(double radians) {
    // A half turn is 32768 units. A quarter turn gives 16384; a quarter turn the other way gives
    // -16384, which the mask makes 49152.
    const double units = radians * 32768.0 / std::numbers::pi;
    // atan2 stays within a half turn either way; only NaN (from NaN locations) needs catching.
    return std::isnan(units) ? 0 : static_cast<int32_t>(units) & 0xFFFF;
}

Rotator addWrapped(const Rotator& a, const Rotator& b) {
    return {intAdd(a.pitch, b.pitch), intAdd(a.yaw, b.yaw), intAdd(a.roll, b.roll)};
}

} // namespace

Rotator rotationToward(const Vector& from, const Vector& to) {
    const double x = static_cast<double>(to.x - from.x);
    const double y = static_cast<double>(to.y - from.y);
    const double z = static_cast<double>(to.z - from.z);
    // Pitch is measured against the horizontal distance, so it stays within a quarter turn up or
    // down. A target straight above gives pitch 16384 and yaw 0; two equal points give 0
    // throughout.
    return {angleUnits(std::atan2(z, std::sqrt(x * x + y * y))), angleUnits(std::atan2(y, x)), 0};
}

void UViewportWindow::camera(Vector& location, Rotator& rotation) const {
    location = scriptValueAt<Vector>(*this, v::Location);
    rotation = scriptValueAt<Rotator>(*this, v::Rotation);
    if (const UObject* origin = usableActor(scriptValueAt<UObject*>(*this, v::originActor))) {
        namespace a = offsets::Actor;
        namespace p = offsets::Pawn;
        const bool pawn = origin->isA(Name("Pawn"));
        location = scriptValueAt<Vector>(*origin, a::Location);
        // Eye height and view rotation are pawn properties, so both reads depend on the class
        // test; other actors give their plain Location and Rotation.
        if (pawn && scriptBoolAt(*this, v::bUseEyeHeight))
            location.z += scriptValueAt<float>(*origin, p::BaseEyeHeight);
        const Rotator source = pawn && scriptBoolAt(*this, v::bUseViewRotation)
                                   ? scriptValueAt<Rotator>(*origin, p::ViewRotation)
                                   : scriptValueAt<Rotator>(*origin, a::Rotation);
        // The offset is added along the world's axes, not turned with the actor: (0, 0, 50) lifts
        // the camera by 50 whichever way the actor faces.
        const Vector offset = scriptValueAt<Vector>(*this, v::relLocation);
        location = {location.x + offset.x, location.y + offset.y, location.z + offset.z};
        rotation = addWrapped(source, scriptValueAt<Rotator>(*this, v::relRotation));
    }
    // Comes last because it needs the final location; it replaces the whole rotation, relRotation
    // and roll included.
    if (const UObject* watch = usableActor(scriptValueAt<UObject*>(*this, v::watchActor)))
        rotation = rotationToward(location, scriptValueAt<Vector>(*watch, offsets::Actor::Location));
}

void UViewportWindow::draw(UObject* gcObject) {
    drawBackground(gcObject);
    GuiState& gui = guiState();
    auto* gc = dynamic_cast<UGC*>(gcObject);
    if (scriptBoolAt(*this, v::bEnableViewport) && gui.viewportHook && gui.drawCanvas) {
        const float scale = guiScale();
        ViewportRenderRequest request;
        request.x = (gc ? gc->originX : 0.0f) * scale;
        request.y = (gc ? gc->originY : 0.0f) * scale;
        request.width = width() * scale;
        request.height = height() * scale;
        camera(request.location, request.rotation);
        const float fov = scriptValueAt<float>(*this, v::FOV);
        // Zero, negative and NaN values all fail the test and become 90.
        request.fieldOfView = fov > 0.0f ? fov : 90.0f;
        request.originActor = scriptValueAt<UObject*>(*this, v::originActor);
        request.watchActor = scriptValueAt<UObject*>(*this, v::watchActor);
        request.showActor = scriptBoolAt(*this, v::bShowActor) ? 1 : 0;
        request.showWeapons = scriptBoolAt(*this, v::bShowWeapons) ? 1 : 0;
        request.clearZ = scriptBoolAt(*this, v::bClearZ) ? 1 : 0;
        setScriptValueAt(*this, v::lastLocation, request.location);
        setScriptValueAt(*this, v::lastRotation, request.rotation);
        gui.viewportHook(*gui.drawCanvas, &request);
    } else if (UObject* texture = scriptValueAt<UObject*>(*this, v::DefaultTexture); texture && gc) {
        Color tint = scriptValueAt<Color>(*this, v::DefaultColor);
        // Black counts as no tint, whatever its alpha, and becomes opaque white.
        if (tint.r == 0 && tint.g == 0 && tint.b == 0)
            tint = Color{255, 255, 255, 255};
        gc->setStyle(1);
        setScriptValueAt(*gc, g::tileColor, tint);
        gc->drawStretchedTexture(texture, 0.0f, 0.0f, width(), height(), 0.0f, 0.0f, textureWidth(texture),
                                 textureHeight(texture));
        // The same gc goes on to the script's draw event, so the style and tint set for the
        // texture are reset first.
        gc->resetFromWindow(this, gc->originX, gc->originY);
    }
    sendDrawWindow(gcObject);
}

} // namespace hv::extension
