#include "geometry/ZoneReverb.h"

#include "geometry/BspModel.h"
#include "geometry/ModelQueries.h"
#include "geometry/Poly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace hv {

namespace {

constexpr size_t probeRays = 256;
constexpr float probeLength = 16384.0f;
// Draws outside the unit ball are redrawn; a generator that keeps missing it stops the probing here.
constexpr size_t maxProbeDraws = probeRays * 256;
// The merge takes the first pair costing less than this.
constexpr float mergeCostStart = 1e13f;
constexpr size_t echoCount = 6;

uint32_t platformRandom() {
    if constexpr (RAND_MAX == 0x7FFFFFFF) {
        return static_cast<uint32_t>(std::rand());
    } else {
        static std::mt19937 engine;
        return static_cast<uint32_t>(engine() >> 1);
    }
}

float randomCoordinate() {
    const ReverbRandom installed = geometryState().reverbRandom;
    const uint32_t drawn = installed != nullptr ? installed() : platformRandom();
    return static_cast<float>(drawn) * (1.0f / 2147483648.0f) * 2.0f - 1.0f;
}

float pairCost(const Echo& a, const Echo& b) {
    const float d = a.time - b.time;
    return (a.weight + b.weight) * d * d;
}

// NaN ranks after every number.
bool costBefore(float a, float b) {
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

bool timeBefore(const Echo& a, const Echo& b) { return costBefore(a.time, b.time); }

uint8_t clampedByte(float v) {
    if (!(v >= 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

} // namespace

void setReverbRandom(ReverbRandom random) {
    geometryState().reverbRandom = random;
}

float probeDistance(const BspModel& model, const Vector& location, const Vector& direction) {
    Vector hit;
    if (lineCheck(model, 0, model.rootOutside != 0, location, location + direction * probeLength, hit))
        return probeLength;
    const float f = std::sqrt(sizeSquared(hit - location)) / probeLength - 0.5f / probeLength;
    if (f < 0.0f)
        return 0.0f;
    return f > 1.0f ? probeLength : probeLength * f;
}

void mergeEchoes(std::vector<Echo>& echoes, size_t keep) {
    while (echoes.size() > keep && echoes.size() >= 2) {
        size_t bi = 0;
        size_t bj = 0;
        float best = mergeCostStart;
        for (size_t i = 0; i < echoes.size(); ++i)
            for (size_t j = i + 1; j < echoes.size(); ++j) {
                const float cost = pairCost(echoes[i], echoes[j]);
                if (cost < best) {
                    best = cost;
                    bi = i;
                    bj = j;
                }
            }
        if (bj == 0) {
            // No pair below the start (a speed of sound of 0 makes every time infinite or NaN): take the
            // cheapest pair, NaN last, the first found on ties, so that the loop always shrinks.
            bi = 0;
            bj = 1;
            best = pairCost(echoes[0], echoes[1]);
            for (size_t i = 0; i < echoes.size(); ++i)
                for (size_t j = i + 1; j < echoes.size(); ++j) {
                    const float cost = pairCost(echoes[i], echoes[j]);
                    if (costBefore(cost, best)) {
                        best = cost;
                        bi = i;
                        bj = j;
                    }
                }
        }
        const Echo& a = echoes[bi];
        Echo& b = echoes[bj];
        // The mean in double is exact for two equal times (weights stay far below 2^29), so echoes of
        // one time keep merging into the first pair rather than drifting apart by rounding.
        const double weight = double{a.weight} + double{b.weight};
        const double mean = (double{a.weight} * a.time + double{b.weight} * b.time) / weight;
        b = {static_cast<float>(mean), static_cast<float>(weight)};
        echoes.erase(echoes.begin() + static_cast<std::ptrdiff_t>(bi));
    }
}

ReverbEchoes echoBytes(std::vector<Echo> echoes) {
    std::stable_sort(echoes.begin(), echoes.end(), timeBefore);
    ReverbEchoes bytes;
    for (size_t k = 0; k < echoes.size() && k < echoCount; ++k) {
        bytes.delay[k] = clampedByte(echoes[k].time * 1000.0f);
        bytes.gain[k] = clampedByte(echoes[k].weight * 255.0f / 256.0f);
    }
    return bytes;
}

ReverbEchoes zoneReverb(const BspModel& model, const Vector& location, float speedOfSound) {
    std::vector<Echo> echoes;
    echoes.reserve(probeRays);
    for (size_t draws = 0; echoes.size() < probeRays && draws < maxProbeDraws; ++draws) {
        const float x = randomCoordinate();
        const float y = randomCoordinate();
        const float z = randomCoordinate();
        const Vector d{x, y, z};
        if (sizeSquared(d) > 1.0f)
            continue;
        echoes.push_back({probeDistance(model, location, safeNormal(d)) / speedOfSound, 1.0f});
    }
    mergeEchoes(echoes, echoCount);
    return echoBytes(std::move(echoes));
}

} // namespace hv
