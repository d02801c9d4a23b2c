// What the Mesh Viewer's controls do to its state, and the skins an actor class gives a mesh.
#include "editor/browsers/MeshView.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/resources/UMesh.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hv::editor {

namespace {

constexpr int32_t skinSlots = 8;

// Counts at least one frame, so an empty sequence reads "Frame 0/1".
int32_t shownFrameCount(const MeshSequence& sequence) {
    return std::max(sequence.numFrames, 1);
}

} // namespace

// The first matching class in object order ends the search, so the result has either no entries or
// exactly eight. An entry is null when the class sets neither that slot nor Skin.
std::vector<UObject*> actorClassSkins(const UObject* mesh, const UObject* actorClass) {
    std::vector<UObject*> skins;
    const auto* actor = dynamic_cast<const UClass*>(actorClass);
    if (!mesh || !actor)
        return skins;
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        // A class without a default object is passed over, because the values below are read from
        // that object.
        if (!cls || cls->pendingKill || !cls->defaultObject || (cls != actor && !cls->isChildOf(actor)))
            continue;
        const UObject& defaults = *cls->defaultObject;
        if (scriptValueAt<UObject*>(defaults, offsets::Actor::Mesh) != mesh)
            continue;
        for (int32_t slot = 0; slot < skinSlots; ++slot) {
            // Steps through the array by pointer size: with 8-byte pointers, slot 3 lies 24 bytes
            // in.
            UObject* skin = scriptValueAt<UObject*>(defaults, offsets::Actor::MultiSkins + sizeof(UObject*) * slot);
            skins.push_back(skin ? skin : scriptValueAt<UObject*>(defaults, offsets::Actor::Skin));
        }
        break;
    }
    return skins;
}

void advanceView(MeshView& view, const MeshSequence* sequence, float seconds) {
    if (!sequence || sequence->numFrames <= 0)
        return;
    // At position 0.95, 0.2 seconds at rate 10 over 20 frames add 0.1; taking the floor off 1.05
    // leaves 0.05. A negative rate wraps too, as -0.1 becomes 0.9.
    const float p = view.position + seconds * sequence->rate / static_cast<float>(sequence->numFrames);
    view.position = p - std::floor(p);
}

std::string frameText(const MeshView& view, const MeshSequence& sequence) {
    const int32_t frames = shownFrameCount(sequence);
    // The pose's position lies in [0, 1), so the product converts within range.
    const auto frame = static_cast<int32_t>(static_cast<float>(frames) * posedView(view).position);
    char text[96];
    std::snprintf(text, sizeof text, "Frame %d/%d  Rate %.1f", frame, frames, static_cast<double>(sequence.rate));
    return text;
}

void dragView(MeshView& view, float dx, float dy) {
    // A drag of 100 pixels turns by one radian. Yaw may grow without limit, while pitch stops just
    // short of a quarter turn, so the view never tips over.
    view.yaw += dx * 0.01f;
    view.pitch = std::clamp(view.pitch + dy * 0.01f, -1.5f, 1.5f);
}

void wheelZoom(MeshView& view, float wheel) {
    // Only the wheel's sign counts, and a step out undoes a step in, apart from rounding and the
    // limits.
    if (wheel > 0.0f)
        view.zoom *= 1.1f;
    else if (wheel < 0.0f)
        view.zoom *= 1.0f / 1.1f;
    view.zoom = std::clamp(view.zoom, 0.1f, 20.0f);
}

} // namespace hv::editor
