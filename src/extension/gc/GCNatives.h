#pragma once

namespace hv::extension {

// The graphics-context natives 1200-1295.
void registerGCNatives();

} // namespace hv::extension
