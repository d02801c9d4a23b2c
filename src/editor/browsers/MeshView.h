#pragma once

#include "core/Name.h"

#include <imgui.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class UMesh;
class UObject;
class UTexture;
struct MeshSequence;
} // namespace hv

namespace hv::editor {

// The Mesh Viewer's state: the mesh shown with its actor class's skins, the sequence and how it is posed.
// Commands store any value here; posing and drawing read it through `posedView`.
struct MeshView {
    UObject* mesh = nullptr;
    std::vector<UObject*> skins;
    Name sequence;
    float position = 0.0f; // a fraction of the sequence
    float yaw = 0.0f;      // radians
    float pitch = 0.0f;
    float zoom = 1.0f;
    bool playing = false;
    bool wireframe = false;
    bool shown = false;
};

// The view values opening sets.
inline constexpr float openingYaw = 0.0f;
inline constexpr float openingPitch = 0.2f;
inline constexpr float openingZoom = 1.0f;

// The pose the preview draws: the position within [0, 1) (not a number: 0), and for a yaw, pitch or zoom
// that is not finite its opening value.
struct PosedView {
    float position;
    float yaw;
    float pitch;
    float zoom;
};
PosedView posedView(const MeshView& view);

// Eight skins from the first live actor class (`actorClass` or below) whose default Mesh is the mesh: each
// slot's default MultiSkins entry, else the default Skin. Empty when no class uses it.
std::vector<UObject*> actorClassSkins(const UObject* mesh, const UObject* actorClass);

// One frame of playing: the position moves on by seconds × rate / frames and wraps; nothing moves
// without a sequence or with no frames.
void advanceView(MeshView& view, const MeshSequence* sequence, float seconds);
// "Frame %d/%d  Rate %.1f" of the sequence at the view's position.
std::string frameText(const MeshView& view, const MeshSequence& sequence);
// A drag of the preview by the mouse movement: yaw follows x, pitch follows y within ±1.5.
void dragView(MeshView& view, float dx, float dy);
// One wheel step in (positive) or out, the zoom kept within 0.1 to 20.
void wheelZoom(MeshView& view, float wheel);

// One triangle of the preview, in the order it is drawn.
struct PreviewTriangle {
    std::array<ImVec2, 3> points;
    std::array<ImVec2, 3> texels; // texel coordinates, divided by the texture's size when drawn
    UTexture* texture = nullptr;  // none: untextured
    int32_t level = 0;            // the shade 0..255
};

// The mesh posed at the view's pose, rotated, projected into the canvas and sorted far to near. Flagged
// triangles, those with an index outside the vertices, and those whose depth or points are not finite are
// left out.
std::vector<PreviewTriangle> previewTriangles(const UMesh& mesh, const std::vector<UObject*>& skins,
                                              const MeshView& view, ImVec2 origin, ImVec2 size);

} // namespace hv::editor
