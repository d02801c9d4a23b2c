#pragma once

#include "core/Vector.h"
#include "geometry/GeometryState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;

// One echo of a zone's reverb: its time and how many probe rays it stands for.
struct Echo {
    float time = 0.0f;
    float weight = 0.0f;
};

// The six echoes of a zone as the ZoneInfo actor keeps them, in ascending time.
struct ReverbEchoes {
    std::array<uint8_t, 6> delay{};
    std::array<uint8_t, 6> gain{};
};

// Installs the generator behind the probe directions, process-wide (the geometry layer's state record).
// The default is the platform's rand() where RAND_MAX is 2^31 − 1 (never seeded here, so the first build
// after start-up repeats), otherwise a generator of its own over that range. Null restores the default.
void setReverbRandom(ReverbRandom random);

// Casts 256 probe rays of length 16384 from `location` through the tree from node 0 and reduces their
// hit distances, divided by the speed of sound (units per second), to six echoes.
ReverbEchoes zoneReverb(const BspModel& model, const Vector& location, float speedOfSound);

// The hit distance of one probe ray along the unit (or zero) `direction`: 16384 when it reaches no solid.
float probeDistance(const BspModel& model, const Vector& location, const Vector& direction);

// Merges the closest pair of echoes (by summed weight times squared time difference; the first pair
// found wins ties) into the later one until at most `keep` remain.
void mergeEchoes(std::vector<Echo>& echoes, size_t keep);

// Sorts the echoes by time and converts them: delay = time × 1000, gain = weight × 255 / 256, each
// clamped to 0..255 (NaN gives 0) and truncated.
ReverbEchoes echoBytes(std::vector<Echo> echoes);

} // namespace hv
