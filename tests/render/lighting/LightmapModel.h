#pragma once

#include "geometry/BspModel.h"

#include <cstdint>

namespace hv::test {

// A floor on z = 0 facing up: surface 0 with texture axes x and y from the base point (0, 0, 0) and
// lightmap 0, a grid of w × h samples `spacing` apart whose sample (a, b) lies at (a, b, 0) × spacing.
inline BspModel floorModel(int32_t w, int32_t h, float spacing = 16.0f) {
    BspModel model;
    model.vectors = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    model.points = {{0, 0, 0}};
    BspSurf surf;
    surf.basePoint = 0;
    surf.normalVector = 0;
    surf.textureUVector = 1;
    surf.textureVVector = 2;
    surf.lightMap = 0;
    model.surfs = {surf};
    LightMapIndex map;
    map.samplesU = w;
    map.samplesV = h;
    map.spacingU = spacing;
    map.spacingV = spacing;
    model.lightMaps = {map};
    return model;
}

// Appends another floor surface with a lightmap of its own; returns the surface index.
inline int32_t addFloorSurface(BspModel& model, int32_t w, int32_t h, float spacing = 16.0f) {
    LightMapIndex map = model.lightMaps.front();
    map.samplesU = w;
    map.samplesV = h;
    map.spacingU = spacing;
    map.spacingV = spacing;
    map.firstLight = -1;
    model.lightMaps.push_back(map);
    BspSurf surf = model.surfs.front();
    surf.lightMap = static_cast<int32_t>(model.lightMaps.size() - 1);
    model.surfs.push_back(surf);
    return static_cast<int32_t>(model.surfs.size() - 1);
}

} // namespace hv::test
