// definePaths: the Scout and the warp zone markers, the navigation point list with the special links of
// lifts, teleporters and warp zones, the measured links, then pruning and the visibility pass.
#include "ai/NavigationBuilder.h"
#include "ai/NavigationPaths.h"
#include "ai/PathDefinitionSteps.h"

#include "core/AsciiCase.h"
#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/NamedProperty.h"
#include "world/ScriptStrings.h"
#include "world/actors/ActorState.h"
#include "world/zones/ActorRegion.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace hv {

using namespace offsets;

namespace {

// Special links: cost, cylinder and flags.
constexpr int32_t liftDistance = 500;
constexpr int32_t liftSize = 60;
constexpr int32_t portalDistance = 100;
constexpr int32_t portalSize = 150;
constexpr int32_t specialFlags = 32;
// Points this far apart or more get no measured link.
constexpr float linkRangeSquared = 1000000.0f;

// Names made when a run uses them, not while the program starts: an early Name would fix the spelling the
// name table keeps for the game data's own uses of these words.
Name markedWarpZone() {
    return Name("markedWarpZone");
}
Name liftTag() {
    return Name("LiftTag");
}

// The bound string property, empty when the object's block does not hold it.
std::string boundString(const UObject& object, uint64_t offset) {
    const ScriptString* text = scriptStringAt(object, offset);
    return text != nullptr ? *text : std::string();
}

// The warp zone a marker stands for; null when it names none (or something that is no warp zone).
UObject* markedZone(UObject& marker) {
    UObject* zone = namedObject(&marker, markedWarpZone());
    return actor::isOf(zone, engineClass("WarpZoneInfo")) ? zone : nullptr;
}

// A marker for every warp zone, standing on the zone's floor where the Scout can be put there.
void markWarpZones(NavigationBuilder& builder) {
    World& world = builder.world;
    UObject& scout = *builder.scout;
    const std::vector<UObject*> actors = builder.level->actors;
    for (UObject* zone : actors) {
        if (!isUsableOf(zone, "WarpZoneInfo"))
            continue;
        const Vector at = actor::location(*zone);
        auto landsInZone = [&] {
            return world.farMoveActor(&scout, at, false, false) && builder.dropToFloor() &&
                   regionAt(scout, Actor::Region).zone == zone;
        };
        const float height = scriptValueAt<float>(scout, Actor::CollisionHeight);
        if (!landsInZone()) {
            builder.setScoutSize(20, height);
            if (!landsInZone())
                world.farMoveActor(&scout, at, true, true);
            builder.setScoutSize(12, height);
        }
        UObject* marker = builder.createActor("WarpZoneMarker", actor::location(scout));
        if (marker == nullptr)
            continue;
        setNamedObject(marker, markedWarpZone(), zone);
    }
}

void insertSpecial(NavigationBuilder& builder, UObject* from, UObject* to, int32_t distance, int32_t size) {
    builder.insertReachSpec(from, to, ReachSpec{distance, from, to, size, size, specialFlags, 0});
}

void linkLift(NavigationBuilder& builder, UObject& center) {
    const std::optional<Name> tag = namedName(&center, liftTag());
    for (size_t i = 0; i < builder.level->actors.size(); ++i) {
        UObject* exit = builder.level->actors[i];
        if (!isUsableOf(exit, "LiftExit") || namedName(exit, liftTag()) != tag)
            continue;
        insertSpecial(builder, &center, exit, liftDistance, liftSize);
        insertSpecial(builder, exit, &center, liftDistance, liftSize);
    }
}

void linkTeleporter(NavigationBuilder& builder, UObject& teleporter) {
    const std::string url = boundString(teleporter, Teleporter::URL);
    for (size_t i = 0; i < builder.level->actors.size(); ++i) {
        UObject* other = builder.level->actors[i];
        if (other == &teleporter || !isUsableOf(other, "Teleporter") ||
            !equalsIgnoreCase(scriptValueAt<Name>(*other, Actor::Tag).str(), url))
            continue;
        insertSpecial(builder, &teleporter, other, portalDistance, portalSize);
    }
}

void linkWarpMarker(NavigationBuilder& builder, UObject& marker) {
    UObject* zone = markedZone(marker);
    if (zone == nullptr)
        return;
    const std::string otherSide = boundString(*zone, WarpZoneInfo::OtherSideURL);
    for (size_t i = 0; i < builder.level->actors.size(); ++i) {
        UObject* other = builder.level->actors[i];
        if (other == &marker || !isUsableOf(other, "WarpZoneMarker"))
            continue;
        UObject* otherZone = markedZone(*other);
        if (otherZone != nullptr &&
            equalsIgnoreCase(otherSide, scriptValueAt<Name>(*otherZone, WarpZoneInfo::ThisTag).str()))
            insertSpecial(builder, &marker, other, portalDistance, portalSize);
    }
}

// Whether `to` lies ahead of the point's facing, from the low 16 bits of its pitch and yaw.
bool inFront(const UObject& point, const Vector& to) {
    const Rotator rotation = actor::rotation(point);
    constexpr double unit = 2.0 * std::numbers::pi / 65536.0;
    const double pitch = static_cast<double>(static_cast<uint16_t>(rotation.pitch)) * unit;
    const double yaw = static_cast<double>(static_cast<uint16_t>(rotation.yaw)) * unit;
    const Vector facing{static_cast<float>(std::cos(pitch) * std::cos(yaw)),
                        static_cast<float>(std::cos(pitch) * std::sin(yaw)),
                        static_cast<float>(std::sin(pitch))};
    return dot(to - actor::location(point), facing) > 0;
}

void linkMeasured(NavigationBuilder& builder, UObject& from) {
    const Vector at = actor::location(from);
    const bool oneWay = actor::flag(from, NavigationPoint::bOneWayPath);
    const UClass* navigationPoint = engineClass("NavigationPoint");
    const UClass* liftCenter = engineClass("LiftCenter");
    for (size_t i = 0; i < builder.level->actors.size(); ++i) {
        UObject* to = builder.level->actors[i];
        if (to == &from || !isUsableOf(to, navigationPoint) || isUsableOf(to, liftCenter))
            continue;
        throwIfStopRequested();
        const Vector toAt = actor::location(*to);
        if (sizeSquared(toAt - at) >= linkRangeSquared || (oneWay && !inFront(from, toAt)))
            continue;
        ReachSpec link;
        if (measureLink(builder, from, *to, link))
            builder.insertReachSpec(&from, to, link);
    }
}

// Lists the navigation points, each at the head, and links each one.
void linkPoints(NavigationBuilder& builder) {
    UObject& info = *builder.world.levelInfo;
    for (size_t i = 0; i < builder.level->actors.size(); ++i) {
        UObject* point = builder.level->actors[i];
        if (!isUsableOf(point, "NavigationPoint"))
            continue;
        setScriptValueAt(*point, NavigationPoint::nextNavigationPoint,
                         scriptValueAt<UObject*>(info, LevelInfo::NavigationPointList));
        setScriptValueAt(info, LevelInfo::NavigationPointList, point);
        if (isUsableOf(point, "LiftCenter")) {
            linkLift(builder, *point);
            continue;
        }
        if (isUsableOf(point, "Teleporter"))
            linkTeleporter(builder, *point);
        else if (isUsableOf(point, "WarpZoneMarker"))
            linkWarpMarker(builder, *point);
        linkMeasured(builder, *point);
    }
}

} // namespace

void definePaths(ULevel* level) {
    if (level == nullptr || level->actors.empty() || level->actors.front() == nullptr)
        return;
    NavigationBuilder builder(level);
    if (!builder.acquireScout())
        return;
    setScriptValueAt<UObject*>(*builder.world.levelInfo, LevelInfo::NavigationPointList, nullptr);
    markWarpZones(builder);
    linkPoints(builder);
    prunePaths(builder);
    markVisibleUnreachable(builder);
}

} // namespace hv
