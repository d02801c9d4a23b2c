#pragma once

#include <string_view>

namespace hv {

class UPolys;

// Replaces the list's polygons by those of the polygon-list text (a brush file, or the polygon text of a
// T3D brush block). A polygon keeps at most 16 vertices, takes its first vertex as origin when it has no
// Origin line and is dropped when it cannot be made usable (fewer than 3 distinct vertices, no normal).
void importPolyList(UPolys& polys, std::string_view text);

} // namespace hv
