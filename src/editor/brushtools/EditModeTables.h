#pragma once

// The names, keys, icon glyphs and hints of the edit and gizmo modes, indexed by the mode's value.
namespace hv::editor {

inline constexpr const char* editModeNames[] = {"Object", "Vertex", "Edge", "Face"};
inline constexpr const char* editModeKeys[] = {"1", "2", "3", "4"};
inline constexpr unsigned editModeGlyphs[] = {0xFA97, 0xEB0C, 0xEC40, 0xEFD0};
inline constexpr const char* editModeHints[] = {
    "Click to select, drag the gizmo to move, rotate or scale",
    "Click a vertex, click again to cycle overlaps, Ctrl+click to add",
    "Click an edge, click again to cycle overlaps, Ctrl+click to add",
    "Click a face, Ctrl+click to add, X then drag the arrow to extrude",
};

inline constexpr const char* gizmoModeNames[] = {"Off", "Move", "Rotate", "Scale", "Extrude"};
inline constexpr const char* gizmoModeKeys[] = {"", "G", "R", "T", "X"};
inline constexpr unsigned gizmoModeGlyphs[] = {0, 0xF22F, 0xEBB5, 0xEA27, 0xEC8B};

} // namespace hv::editor
