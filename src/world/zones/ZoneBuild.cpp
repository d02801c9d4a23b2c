/*
 * Splits a level's BSP model into zones, then ties them to the level's actors. The order of the
 * steps in buildZones matters: the geometry comes first, then the choice of each zone's actor,
 * then a pass that stores every live actor's region with those choices known, and then the lights,
 * which read the stored regions to find fog zones. One ZoneBuildContext goes through the whole
 * build and carries the lights from where they are gathered to the leaf runs appended to the
 * model.
 */
#include "world/zones/ZoneBuild.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "geometry/ModelQueries.h"
#include "geometry/WarpFrame.h"
#include "geometry/ZoneGeometry.h"
#include "geometry/ZoneLights.h"
#include "geometry/ZoneReverb.h"
#include "package/ClassLookup.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"
#include "world/zones/ActorRegion.h"

#include <cstdio>
#include <vector>

namespace hv {

namespace {

// Members of the script struct Coords: Origin, XAxis, YAxis, ZAxis.
constexpr uint64_t coordsAxisStride = 12;

// A class that is not found is allowed for: without ZoneInfo no zone gets an actor, while without
// LevelInfo or WarpZoneInfo just the test against that class is skipped.
struct ZoneClasses {
    UClass* zoneInfo = findClass("Engine.ZoneInfo");
    UClass* levelInfo = findClass("Engine.LevelInfo");
    UClass* warpZoneInfo = findClass("Engine.WarpZoneInfo");
};

// An actor without a property block has no script values to read or write, so it is passed over
// like a deleted one.
bool isLive(const UObject* actor) { return actor != nullptr && actor->pendingKill == 0 && actor->propertyBlock; }

Vector locationOf(const UObject& actor) { return scriptValueAt<Vector>(actor, offsets::Actor::Location); }

void setRegion(UObject& actor, UObject* zone, int32_t leaf, uint8_t number) {
    setRegionAt(actor, offsets::Actor::Region, {zone, leaf, number});
}

UObject* zoneActorOf(const UModel& model, uint8_t zone) {
    return zone < model.zones.size() ? model.zones[zone].zoneActor : nullptr;
}

// SpeedOfSound in units per second, read as its class declares it: a float, or a byte in game data that
// declares it so.
float speedOfSound(const UObject& zone) {
    // The declared kind decides how many bytes are read; reading a byte property as a float would
    // take in the three bytes after it.
    const UProperty* declared =
        zone.objectClass != nullptr ? zone.objectClass->findProperty(Name("SpeedOfSound")) : nullptr;
    if (declared != nullptr && declared->kind == PropertyKind::Byte)
        return scriptValueAt<uint8_t>(zone, offsets::ZoneInfo::SpeedOfSound);
    return scriptValueAt<float>(zone, offsets::ZoneInfo::SpeedOfSound);
}

void writeReverb(UObject& zone, const UModel& model) {
    const ReverbEchoes echoes = zoneReverb(model, locationOf(zone), speedOfSound(zone));
    setScriptValueAt(zone, offsets::ZoneInfo::Delay, echoes.delay);
    setScriptValueAt(zone, offsets::ZoneInfo::Gain, echoes.gain);
}

void writeWarpFrame(UObject& warpZone, const ZoneBuildContext& context, int32_t leaf) {
    Coords frame;
    int32_t otherZone = 0;
    // When no frame is found for the leaf, the warp zone keeps the values it already has.
    if (!warpZoneFrame(context, leaf, frame, otherZone))
        return;
    const uint64_t at = offsets::WarpZoneInfo::WarpCoords;
    setScriptValueAt(warpZone, at, frame.origin);
    // The origin sits at the start of the struct, and the axes follow at 12, 24 and 36 bytes.
    setScriptValueAt(warpZone, at + coordsAxisStride, frame.xAxis);
    setScriptValueAt(warpZone, at + 2 * coordsAxisStride, frame.yAxis);
    setScriptValueAt(warpZone, at + 3 * coordsAxisStride, frame.zAxis);
    setScriptValueAt(warpZone, offsets::WarpZoneInfo::iWarpZone, otherZone);
}

// The first ZoneInfo (not LevelInfo) standing in each zone becomes its actor, with its reverb and warp
// frame.
void assignZoneActors(const std::vector<UObject*>& actors, UObject* levelInfo, const ZoneClasses& classes,
                      UModel& model, const ZoneBuildContext& context) {
    if (classes.zoneInfo == nullptr)
        return;
    for (UObject* actor : actors) {
        if (!isLive(actor) || !actor->isA(classes.zoneInfo) ||
            (classes.levelInfo != nullptr && actor->isA(classes.levelInfo)) || model.nodes.empty())
            continue;
        int32_t leaf = -1;
        const uint8_t zone = pointRegion(model, locationOf(*actor), &leaf);
        // A zone that already has an actor keeps it, so a second ZoneInfo standing there just
        // records the first as its zone.
        if (UObject* owner = zoneActorOf(model, zone)) {
            setRegion(*actor, owner, leaf, zone);
            continue;
        }
        // Holds until the later pass in buildZones, which stores the actor itself as the zone if
        // it becomes the owner below.
        setRegion(*actor, levelInfo, leaf, zone);
        // No actor is assigned to zone 0, nor to a number past the model's zones.
        if (zone == 0 || zone >= model.zones.size())
            continue;
        model.zones[zone].zoneActor = actor;
        if (scriptBoolAt(*actor, offsets::ZoneInfo::bReverbZone) &&
            scriptBoolAt(*actor, offsets::ZoneInfo::bRaytraceReverb))
            writeReverb(*actor, model);
        if (classes.warpZoneInfo != nullptr && actor->isA(classes.warpZoneInfo))
            writeWarpFrame(*actor, context, leaf);
    }
}

// Either flag is enough. Both light passes test this, so a light with neither flag enters no leaf
// run.
bool staysInLevel(const UObject& actor) {
    return scriptBoolAt(actor, offsets::Actor::bStatic) || scriptBoolAt(actor, offsets::Actor::bNoDelete);
}

void addLights(const std::vector<UObject*>& actors, ZoneBuildContext& context, UModel& model) {
    for (UObject* actor : actors) {
        if (isLive(actor) && scriptValueAt<uint8_t>(*actor, offsets::Actor::LightType) != 0 && staysInLevel(*actor))
            spreadStaticLight(context, actor, locationOf(*actor),
                              lightReach(scriptValueAt<uint8_t>(*actor, offsets::Actor::LightRadius)), -1, nullptr);
    }
    appendLeafLightRuns(model, context.staticLights, false);

    for (UObject* actor : actors) {
        if (!isLive(actor))
            continue;
        // A region begins with its zone pointer, so a pointer read at Region's own offset gives
        // the zone.
        const UObject* zone = scriptValueAt<UObject*>(*actor, offsets::Actor::Region);
        const uint8_t volumeRadius = scriptValueAt<uint8_t>(*actor, offsets::Actor::VolumeRadius);
        if (zone != nullptr && scriptBoolAt(*zone, offsets::ZoneInfo::bFogZone) &&
            scriptValueAt<uint8_t>(*actor, offsets::Actor::LightType) != 0 && volumeRadius != 0 &&
            scriptValueAt<uint8_t>(*actor, offsets::Actor::VolumeBrightness) != 0 && staysInLevel(*actor))
            addVolumetricLight(context, actor, locationOf(*actor), lightReach(volumeRadius), 0, -1, 0);
    }
    appendLeafLightRuns(model, context.volumetricLights, true);
}

} // namespace

void buildZones(BuildContext& build, ULevel* level, UModel& model) {
    if (model.nodes.empty())
        return;
    ZoneBuildContext context(build, model);
    const int32_t groups = buildZoneGeometry(context);
    if (groups > maxZones)
        std::fprintf(stderr, "warning: too many zones (%d)\n", groups);

    const std::vector<UObject*> none;
    const std::vector<UObject*>& actors = level != nullptr ? level->actors : none;
    // The first actor in the list serves as the level info, the zone that regions fall back on
    // when theirs has no actor.
    UObject* levelInfo = actors.empty() ? nullptr : actors.front();
    const ZoneClasses classes;
    // Clears what an earlier build may have left: until the passes below, each live actor belongs
    // to levelInfo with no leaf and zone 0.
    for (UObject* actor : actors) {
        if (isLive(actor))
            setRegion(*actor, levelInfo, -1, 0);
    }
    assignZoneActors(actors, levelInfo, classes, model, context);
    // Needs every zone's actor settled, because an actor can come before its ZoneInfo in the list.
    // With a light and then a ZoneInfo both standing in zone 3, the light gets that ZoneInfo here,
    // which it could not have got in list order.
    for (UObject* actor : actors) {
        if (!isLive(actor) || model.nodes.empty())
            continue;
        int32_t leaf = -1;
        const uint8_t zone = pointRegion(model, locationOf(*actor), &leaf);
        UObject* owner = zoneActorOf(model, zone);
        setRegion(*actor, owner != nullptr ? owner : levelInfo, leaf, zone);
    }
    addLights(actors, context, model);
    clearUnusedZones(model);
}

} // namespace hv
