// One item of a laser iterator: a segment of one of its beams, or of a random beam that wanders.
#include "natives/game/GameRandom.h"
#include "natives/particles/RenderItemParts.h"
#include "natives/particles/StructArrayBinding.h"

#include "core/Frame.h"
#include "core/RotatorSine.h"
#include "core/Vector.h"
#include "vm/ErrorReporting.h"
#include "vm/system/RandomVectors.h"
#include "world/World.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace hv::renderitems {

namespace {

const Name nameMaxItems("MaxItems");
const Name namePrevLoc("prevLoc");
const Name namePrevRand("prevRand");
const Name nameSavedLoc("savedLoc");
const Name nameNextItem("nextItem");
// Made at first use: made while the program starts, this spelling would become the one the name table
// keeps for Mover's SavedRot as well, and the compiled packages would carry it.
Name nameSavedRot() {
    return Name("savedRot");
}
const Name nameRandomBeam("bRandomBeam");

// Draws below this squared length are too short to point anywhere and are drawn again.
constexpr float minRandomLengthSquared = 1e-8f;

// The beam item `index` falls on and how far along it: the first active beam whose running segment total
// passes the index, else beam 0 with the total of every active beam.
struct BeamSpot {
    int32_t beam = 0;
    float fraction = 0.0f;
};

BeamSpot beamSpot(UObject& iterator, const StructArrayBinding& beams, int32_t index) {
    int64_t total = 0;
    int32_t chosen = -1;
    for (int32_t j = 0; j < beams.count(); ++j) {
        if (beams.read<uint32_t>(iterator, j, "bActive") == 0)
            continue;
        total += beams.read<int32_t>(iterator, j, "numSegments");
        if (total > index) {
            chosen = j;
            break;
        }
    }
    BeamSpot spot;
    spot.beam = chosen < 0 ? 0 : chosen;
    // A beam without segments has no length to divide: its items sit at its start.
    const int32_t segments = beams.read<int32_t>(iterator, spot.beam, "numSegments");
    if (segments > 0)
        spot.fraction = std::clamp(
            1.0f - static_cast<float>(total - index) / static_cast<float>(segments), 0.0f, 1.0f);
    return spot;
}

// Radians to rotator units, truncated toward zero and kept to 16 bits; not a number gives 0.
int32_t angleUnits(float radians) {
    const float units = radians * (32768.0f / std::numbers::pi_v<float>);
    if (std::isnan(units))
        return 0;
    return static_cast<int32_t>(std::trunc(units)) & 0xFFFF;
}

void placeProxy(World& world, UObject& proxy, const Vector& location, const Rotator& rotation) {
    world.farMoveActor(&proxy, location, false, false);
    TraceHit hit;
    world.moveActor(&proxy, Vector{}, rotation, hit, false, false, false, false);
}

} // namespace

void placeLaserItem(World& world, UObject& iterator, UObject& proxy, int32_t index) {
    const StructArrayBinding& beams = structArrayBinding(iterator, "Beams");
    // A field the struct lacks reads as zero, after one warning.
    const std::string_view missing = beams.missingField({"bActive", "numSegments", "Location", "Rotation", "Length"});
    if (!missing.empty() && !std::exchange(beams.missingReported, true)) {
        Frame frame;
        frame.object = &iterator;
        vm::scriptWarning(frame, "the Beams struct has no field " + std::string(missing));
    }
    const BeamSpot spot = beamSpot(iterator, beams, index);
    const float along = spot.fraction * beams.read<float>(iterator, spot.beam, "Length");
    Rotator rotation = beams.read<Rotator>(iterator, spot.beam, "Rotation");
    const float cosPitch = rotatorCosine(rotation.pitch);
    const Vector direction{cosPitch * rotatorCosine(rotation.yaw), cosPitch * rotatorSine(rotation.yaw),
                           rotatorSine(rotation.pitch)};
    Vector position = beams.read<Vector>(iterator, spot.beam, "Location") + direction * along;

    if (namedValue<uint32_t>(iterator, nameRandomBeam) != 0) {
        const Vector step = vm::randomBallDirection(gameRandomFloat, minRandomLengthSquared);
        const Vector prevLoc = namedValue<Vector>(iterator, namePrevLoc);
        position = position + (step + namedValue<Vector>(iterator, namePrevRand));
        const Vector next = position * 2.0f - prevLoc;
        const Vector back = prevLoc - next;
        rotation.yaw = angleUnits(std::atan2(back.y, back.x));
        rotation.pitch = angleUnits(std::atan2(back.z, std::sqrt(back.x * back.x + back.y * back.y)));
        rotation.roll = 0;
        setNamedValue(iterator, namePrevLoc, next);
        setNamedValue(iterator, namePrevRand, step);
    }
    placeProxy(world, proxy, position, rotation);

    // The saved spot: while it matches the actor's place, item k takes it over with a chance of k out of
    // MaxItems, and the item that brings nextItem to MaxItems puts the proxy back on it. The generator is
    // drawn only when the places match, since the particles share it.
    const int32_t k = namedValue<int32_t>(iterator, nameNextItem);
    const int32_t maxItems = namedValue<int32_t>(iterator, nameMaxItems);
    const Vector saved = namedValue<Vector>(iterator, nameSavedLoc);
    const Vector here = iterator.outer ? actor::location(*iterator.outer) : Vector{};
    if (iterator.outer && saved.x == here.x && saved.y == here.y && saved.z == here.z &&
        static_cast<float>(k) / static_cast<float>(maxItems) > gameRandomFloat()) {
        setNamedValue(iterator, nameSavedLoc, position);
        setNamedValue(iterator, nameSavedRot(), rotation);
    }
    const auto next = static_cast<int32_t>(static_cast<uint32_t>(k) + 1u);
    setNamedValue(iterator, nameNextItem, next);
    if (next == maxItems)
        placeProxy(world, proxy, namedValue<Vector>(iterator, nameSavedLoc), namedValue<Rotator>(iterator, nameSavedRot()));
}

} // namespace hv::renderitems
