#pragma once

namespace hv::extension {

// The natives of the scale and scale manager windows, 1620-1653 and 1660-1668.
void registerScaleWindowNatives();

// The registrars it calls, one per family file.
void registerScaleWindowOwnNatives();
void registerScaleManagerNatives();

} // namespace hv::extension
