/*
 * Collects a list of errors and warnings about a level by reading its actor list, the script
 * values of its actors and the level's BSP model. A run first filters the actors, then gathers
 * facts about the whole level, and only then tests the level and each actor against those facts.
 * The order matters because one actor's Event may be answered by the Tag of an actor later in the
 * list. Findings are appended to one shared vector, so their order is the order of the tests.
 * Brush models and polygon lists are loaded on demand while their brushes are tested.
 */
#include "mapfiles/MapCheck.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/Vector.h"
#include "geometry/TreePolys.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <unordered_set>

namespace hv {

namespace {

constexpr uint8_t csgSubtract = 2;
// A model's zone table never holds more entries than a zone mask has bits.
constexpr size_t zoneTableSize = 64;

// The classes the checks test against; any of them may be missing from the game data.
struct CheckClasses {
    UClass* levelInfo = findClass("Engine.LevelInfo");
    UClass* zoneInfo = findClass("Engine.ZoneInfo");
    UClass* brush = findClass("Engine.Brush");
    UClass* light = findClass("Engine.Light");
    UClass* trigger = findClass("Engine.Trigger");
    UClass* playerStart = findClass("Engine.PlayerStart");
    UClass* gameLevelInfo = findClass("Halvan.HalvanLevelInfo");
};

// A class that was not found matches no actor, so tests that need a match, such as those for
// lights and triggers, stay silent without it.
bool instanceOf(const UObject& actor, const UClass* cls) {
    return cls != nullptr && actor.isA(cls);
}

// The actors every per-actor check examines, in list order.
std::vector<UObject*> collectActors(const ULevel& level) {
    // Null entries, actors pending kill and actors without a property block are dropped here, and
    // the later steps read script values from the remaining ones without testing again.
    const Name actorName("Actor");
    std::vector<UObject*> actors;
    for (UObject* actor : level.actors) {
        if (actor != nullptr && actor->pendingKill == 0 && actor->propertyBlock != nullptr &&
            actor->isA(actorName))
            actors.push_back(actor);
    }
    return actors;
}

// What the per-actor checks need to know about the whole level.
struct LevelFacts {
    std::unordered_set<Name> tags;
    std::unordered_set<Name> events;
    bool hasPlayerStart = false;
    bool hasGameLevelInfo = false;
    bool hasSubtractiveBrush = false;
    // Comes from the unfiltered actor list, so it may be null or an actor that the per-actor
    // checks skip.
    const UObject* firstEntry = nullptr;
    const UModel* bsp = nullptr; // the level's model when it has nodes
    // True only when bsp is set and the ZoneInfo class was found, so a check behind this flag may
    // dereference bsp.
    bool zonesArmed = false;
};

LevelFacts gatherFacts(const ULevel& level, const std::vector<UObject*>& actors,
                       const CheckClasses& classes) {
    LevelFacts facts;
    for (const UObject* actor : actors) {
        const Name tag = scriptValueAt<Name>(*actor, offsets::Actor::Tag);
        const Name event = scriptValueAt<Name>(*actor, offsets::Actor::Event);
        if (!tag.isNone())
            facts.tags.insert(tag);
        if (!event.isNone())
            facts.events.insert(event);
        facts.hasPlayerStart = facts.hasPlayerStart || instanceOf(*actor, classes.playerStart);
        facts.hasGameLevelInfo = facts.hasGameLevelInfo || instanceOf(*actor, classes.gameLevelInfo);
        // CsgOper is read only after the class test has passed, because its offset belongs to
        // Brush and means nothing on other actors.
        facts.hasSubtractiveBrush =
            facts.hasSubtractiveBrush || (instanceOf(*actor, classes.brush) &&
                                          scriptValueAt<uint8_t>(*actor, offsets::Brush::CsgOper) == csgSubtract);
    }
    facts.firstEntry = level.actors.empty() ? nullptr : level.actors.front();
    if (level.model != nullptr && !level.model->nodes.empty())
        facts.bsp = level.model;
    facts.zonesArmed = facts.bsp != nullptr && classes.zoneInfo != nullptr;
    return facts;
}

void checkLevel(std::vector<MapCheckProblem>& problems, const LevelFacts& facts,
                const CheckClasses& classes) {
    // An empty list, a null first entry and a first actor of another class all end in this one
    // error.
    if (facts.firstEntry == nullptr || !instanceOf(*facts.firstEntry, classes.levelInfo))
        addMapCheckProblem(problems, MapCheckSeverity::Error, nullptr,
                           "The first actor of the level is not a LevelInfo");
    if (!facts.hasPlayerStart)
        addMapCheckProblem(problems, MapCheckSeverity::Error, nullptr,
                           "No PlayerStart in the level, the player has nowhere to spawn");
    // Carved space with no tree left: a brush the build could not place emptied the level.
    if (facts.hasSubtractiveBrush && facts.bsp == nullptr)
        addMapCheckProblem(problems, MapCheckSeverity::Error, nullptr,
                           "the level has brushes but no geometry: rebuild, or undo the last CSG");
    // The class must exist before its absence from the level counts, so game data without it gives
    // no warning.
    if (classes.gameLevelInfo != nullptr && !facts.hasGameLevelInfo)
        addMapCheckProblem(
            problems, MapCheckSeverity::Warning, nullptr,
            "No HalvanLevelInfo in the level, mission scripts and level settings will be missing");
}

// Loads the object when it is only a shell yet, and everything its loading queued.
void loadNow(UObject* object) {
    preloadObject(object);
    flushLoadQueue();
}

// True when the brush actor's model has a polygon list with at least one polygon.
bool brushHasPolygons(const UObject& actor) {
    UObject* brush = scriptValueAt<UObject*>(actor, offsets::Actor::Brush);
    if (brush == nullptr)
        return false;
    // The model has to be loaded before its polys pointer is read, as a shell does not carry its
    // polygon list yet.
    loadNow(brush);
    const auto* model = dynamic_cast<const UModel*>(brush);
    if (model == nullptr || model->polys == nullptr)
        return false;
    // The polygon list is an object of its own and may still be a shell after its model was
    // loaded; counting before this step could take a full brush for an empty one.
    loadNow(model->polys);
    return !model->polys->polys.empty();
}

// Compares the exact class, unlike instanceOf: an actor of a Brush subclass with CsgOper 0 is not
// a builder brush and still needs polygons.
bool isBuilderBrush(const UObject& actor, const CheckClasses& classes) {
    return actor.objectClass == classes.brush && scriptValueAt<uint8_t>(actor, offsets::Brush::CsgOper) == 0;
}

// Gives only the first reason found, or null when there is none. A light with LightType 1,
// LightBrightness 0 and LightRadius 0 is reported for its brightness alone; the radius shows up
// once that is mended.
const char* lightProblem(const UObject& light) {
    if (scriptValueAt<uint8_t>(light, offsets::Actor::LightType) == 0)
        return "Light has no effect, its LightType is LT_None";
    if (scriptValueAt<uint8_t>(light, offsets::Actor::LightBrightness) == 0)
        return "Light has no effect, its LightBrightness is 0";
    if (scriptValueAt<uint8_t>(light, offsets::Actor::LightRadius) == 0)
        return "Light has no effect, its LightRadius is 0";
    return nullptr;
}

// Looks for this very actor by address among the zones. Entries past the table size are ignored:
// with 70 zones only indices 0 to 63 are searched.
bool hasZoneOfItsOwn(const UModel& model, const UObject& zoneInfo) {
    const size_t count = std::min(model.zones.size(), zoneTableSize);
    for (size_t i = 0; i < count; ++i) {
        if (model.zones[i].zoneActor == &zoneInfo)
            return true;
    }
    return false;
}

// The checks of one collected actor, in their fixed order.
void checkActor(std::vector<MapCheckProblem>& problems, UObject& actor, const LevelFacts& facts,
                const CheckClasses& classes, std::unordered_set<Name>& names) {
    auto warn = [&](std::string_view message) {
        addMapCheckProblem(problems, MapCheckSeverity::Warning, &actor, message);
    };
    auto error = [&](std::string_view message) {
        addMapCheckProblem(problems, MapCheckSeverity::Error, &actor, message);
    };

    // Names are interned without letter case, so one Name stands for every spelling.
    if (!names.insert(actor.name).second)
        error("Actor name " + actor.name.str() + " is used by more than one actor");

    if (actor.objectClass != nullptr && (actor.objectClass->classFlags & ClassFlags::Abstract) != 0)
        error("Actor class " + actor.objectClass->name.str() + " is abstract and cannot exist in a level");

    const bool isBrush = instanceOf(actor, classes.brush);
    // The builder brush is exempt and may be empty. The polygon test comes last because it can
    // trigger loading.
    if (isBrush && !isBuilderBrush(actor, classes) && !brushHasPolygons(actor))
        error("Brush has no polygons");

    // Brushes and the first list entry may lie in solid space without a warning, and without a
    // tree there is nothing to test against.
    if (!isBrush && &actor != facts.firstEntry && facts.bsp != nullptr &&
        pointInSolid(*facts.bsp, scriptValueAt<Vector>(actor, offsets::Actor::Location)))
        warn("Actor is outside the world, inside solid space");

    // The tags include the actor's own, so an actor whose Event equals its own Tag gets no
    // warning.
    const Name event = scriptValueAt<Name>(actor, offsets::Actor::Event);
    if (!event.isNone() && !facts.tags.contains(event))
        warn("Event " + event.str() + " matches the Tag of no actor");

    if (instanceOf(actor, classes.light)) {
        if (const char* problem = lightProblem(actor))
            warn(problem);
    }

    // The zonesArmed test must stay first, since the last condition dereferences bsp.
    if (facts.zonesArmed && instanceOf(actor, classes.zoneInfo) && !instanceOf(actor, classes.levelInfo) &&
        !hasZoneOfItsOwn(*facts.bsp, actor))
        warn("ZoneInfo has no effect, it is not inside a zone of its own");

    // The event set never holds None, so a trigger without a tag is never matched.
    if (instanceOf(actor, classes.trigger) && !scriptBoolAt(actor, offsets::Actor::bCollideActors) &&
        !facts.events.contains(scriptValueAt<Name>(actor, offsets::Actor::Tag)))
        warn("Trigger can never fire, its bCollideActors is False and no Event matches its Tag");
}

} // namespace

std::vector<MapCheckProblem> mapCheck(const ULevel& level) {
    const CheckClasses classes;
    const std::vector<UObject*> actors = collectActors(level);
    const LevelFacts facts = gatherFacts(level, actors, classes);
    std::vector<MapCheckProblem> problems;
    checkLevel(problems, facts, classes);
    // Shared by all the checkActor calls, so the first actor with a name passes and each later one
    // is reported: three actors of one name give two errors.
    std::unordered_set<Name> names;
    for (UObject* actor : actors)
        checkActor(problems, *actor, facts, classes, names);
    return problems;
}

void addMapCheckProblem(std::vector<MapCheckProblem>& problems, MapCheckSeverity severity, UObject* actor,
                        std::string_view message) {
    // The text is copied into the record, so callers may pass a view of a temporary string.
    problems.push_back({severity, actor, std::string(message)});
}

const char* mapCheckSeverityName(MapCheckSeverity severity) {
    return severity == MapCheckSeverity::Error ? "Error" : "Warning";
}

} // namespace hv
