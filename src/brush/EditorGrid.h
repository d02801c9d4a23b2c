#pragma once

#include "core/Vector.h"

namespace hv {

// The editor's grid settings: one record for the whole run, kept across levels and never saved.
struct EditorGrid {
    bool snap = false;                      // locations snap to gridSize
    Vector gridSize{16.0f, 16.0f, 16.0f};   // per axis; 0 leaves that axis alone
    bool rotationSnap = false;              // rotations snap to rotationGrid
    Rotator rotationGrid{1024, 1024, 1024}; // per component (pitch, yaw, roll); 0 leaves it alone
};

// The process-wide record, the same one on every call.
EditorGrid* editorGrid();

} // namespace hv
