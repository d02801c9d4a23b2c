/*
 * Creates an actor in the running level and takes it through its start-up events. Class checks and
 * the search for a free spot come first, so a refusal there leaves nothing to undo. The actor is
 * then built from its class or a template, listed, placed and given its relations before the first
 * event runs. Script may destroy it in these events, so its state is tested between the steps, and
 * callers must expect null even after events have run. During a tick a finished actor is also
 * queued for the extra passes of World::tick.
 */
#include "world/World.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/PropertyBlock.h"
#include "package/resources/ULevel.h"
#include "vm/calls/ScriptCall.h"
#include "world/WorldOf.h"
#include "world/actors/ActorRelations.h"
#include "world/actors/ActorState.h"
#include "world/zones/ActorRegion.h"

#include <cstdio>

namespace hv {

namespace {

using namespace offsets;

constexpr float neverRendered = -10.0f;

bool deleted(const UObject& actor) {
    return actor.pendingKill != 0;
}

// The class's settings in a template only when it is of the class: another class's block has another
// layout, and a shorter one would be read past its end.
UObject* usableTemplate(UObject* templateActor, const UClass& cls) {
    // The block must also be at least as large as the class, because copyStruct later reads the
    // template's block by the layout of `cls`.
    if (templateActor == nullptr || templateActor->propertyBlock == nullptr || !templateActor->isA(&cls) ||
        templateActor->propertyBlockSize < cls.size)
        return nullptr;
    return templateActor;
}

// A PlayerPawnExt keeps its flags in a FlagBase of its own, made here when it has none.
void giveFlagBase(UObject& actor) {
    const UClass* extClass = engineClasses().playerPawnExt;
    if (extClass == nullptr || !actor.isA(extClass))
        return;
    const UProperty* property = actor.objectClass->findProperty(Name("flagBase"));
    // The property is looked up by name, so its kind, its offset and the block's extent are
    // checked before the slot is read as an object pointer.
    if (property == nullptr || property->kind != PropertyKind::Object || property->offset < 0 ||
        !blockHolds<UObject*>(actor, static_cast<uint64_t>(property->offset)))
        return;
    const auto at = static_cast<uint64_t>(property->offset);
    // A FlagBase already in the slot, such as one copied from a template, is kept.
    if (scriptValueAt<UObject*>(actor, at) != nullptr)
        return;
    UClass* flagBaseClass = findClass("Extension.FlagBase");
    if (flagBaseClass == nullptr)
        return;
    setScriptValueAt(actor, at, newObject(flagBaseClass, findOrCreatePackage(Name("Transient")), Name(), 0));
}

bool isFloorBound(const UObject& actor) {
    const EngineClasses& classes = engineClasses();
    return actor::isOf(&actor, classes.decoration) || actor::isOf(&actor, classes.inventory) ||
           actor::isPawn(actor);
}

} // namespace

UObject* World::spawnActor(UClass* cls, UObject* owner, Name tag, const Vector& location,
                           const Rotator& rotation, UObject* templateActor, bool bNoCollisionFail,
                           UObject* instigator) {
    const WorldRunScope run(*this);
    if (cls == nullptr)
        return nullptr;
    // Loading and binding come before the checks below, which read the class's flags, parents and
    // default object.
    preloadObject(cls);
    flushLoadQueue();
    cls->bind();
    const UClass* actorClass = engineClasses().actor;
    if ((cls->classFlags & ClassFlags::Abstract) != 0 || actorClass == nullptr ||
        !cls->isChildOf(actorClass) || cls->defaultObject == nullptr) {
        std::fprintf(stderr, "spawn failed: class %s is abstract or not an actor\n", cls->name.c_str());
        return nullptr;
    }
    const UObject& defaults = *cls->defaultObject;
    if (actor::flag(defaults, Actor::bStatic) || actor::flag(defaults, Actor::bNoDelete)) {
        std::fprintf(stderr, "spawn failed: class %s is static or nodelete\n", cls->name.c_str());
        return nullptr;
    }

    UObject* source = usableTemplate(templateActor, *cls);
    const UObject& settings = source != nullptr ? *source : defaults;
    Vector spot = location;
    // No actor exists yet, so the size and collision flags come from the template or the defaults.
    // The search works on `spot`, and that is what Location receives later, not the `location`
    // asked for.
    if (!bNoCollisionFail &&
        (actor::flag(settings, Actor::bCollideWorld) || actor::flag(settings, Actor::bCollideWhenPlacing)) &&
        !findSpot(actor::cylinderExtent(settings), spot, false, true))
        return nullptr;

    UObject* package = level != nullptr ? level->outer : nullptr;
    if (package == nullptr)
        package = findOrCreatePackage(Name("Transient"));
    UObject* actor = newObject(cls, package, Name(), 0);
    // The whole block of the template is copied, including where it was and which level it was in;
    // the assignments further down replace those values with the new actor's own.
    if (source != nullptr) {
        cls->copyStruct(actor->propertyBlock, source->propertyBlock);
        // The copy carried the template's name, class, outer and flags.
        syncBuiltinProperties(*actor);
    }

    // In the list before any event runs, so that script code of its events finds it.
    actors.push_back(actor);
    // The version goes up with each change of the list, here as in destroyActor, and the level
    // receives the same list again.
    ++actorListVersion;
    if (level != nullptr)
        level->actors = actors;

    // Without a tag the actor is tagged with its class name.
    setScriptValueAt(*actor, Actor::Tag, tag.isNone() ? cls->name : tag);
    setScriptValueAt(*actor, Actor::Level, levelInfo);
    setScriptValueAt<UObject*>(*actor, Actor::XLevel, level);
    // A tick in progress takes it as not yet ticked.
    actor::setFlag(*actor, Actor::bTicked, tickParity == 0);
    // A brush copied from a template is not shared with the new actor.
    setScriptValueAt<UObject*>(*actor, Actor::Brush, nullptr);
    setScriptValueAt(*actor, Actor::Location, spot);
    setScriptValueAt(*actor, Actor::OldLocation, spot);
    setScriptValueAt(*actor, Actor::Rotation, rotation);
    // The hash is told only after Location has its final value for this stage; before that the
    // block may still hold the template's place.
    collisionHash.update(actor);
    // The regions start out naming the LevelInfo, so the first events do not meet those of a
    // template; updateZones follows after BeginPlay.
    const ActorRegion levelRegion{levelInfo, -1, 0};
    setRegionAt(*actor, Actor::Region, levelRegion);
    if (actor::isPawn(*actor)) {
        setRegionAt(*actor, Pawn::FootRegion, levelRegion);
        setRegionAt(*actor, Pawn::HeadRegion, levelRegion);
    }
    giveFlagBase(*actor);
    // The owner receives GainedChild here, before the actor's own Spawned event.
    if (owner != nullptr)
        setOwner(actor, owner);
    setScriptValueAt(*actor, Actor::Instigator, instigator);

    vm::callEvent(actor, Name("Spawned"));
    vm::callEvent(actor, Name("PreBeginPlay"));
    vm::callEvent(actor, Name("BeginPlay"));
    // One test covers the three events above. The destroyed actor is already off the list, so
    // there is nothing to take back.
    if (deleted(*actor) || actor::flag(*actor, Actor::bDeleteMe))
        return nullptr;
    // The location is read again because the events may have moved the actor away from `spot`.
    updateZones(actor, actor::location(*actor), false);
    setScriptValueAt(*actor, Actor::LastRenderTime, neverRendered);
    vm::callEvent(actor, Name("PostBeginPlay"));
    if (deleted(*actor))
        return nullptr;
    // This second collision test runs at the place the events left the actor in. By now it is a
    // full member of the world, so a failure needs destroyActor with its events.
    if (!bNoCollisionFail && encroachCheck(actor, actor::location(*actor), false)) {
        destroyActor(actor);
        return nullptr;
    }
    vm::callEvent(actor, Name("SetInitialState"));
    if (deleted(*actor))
        return nullptr;
    // The mode is read only now because SetInitialState and the earlier events may have changed
    // it. An actor that already has a base skips the floor search.
    const uint8_t physics = actor::physics(*actor);
    if (actor::base(*actor) == nullptr && actor::flag(*actor, Actor::bCollideWorld) && isFloorBound(*actor) &&
        (physics == 0 || physics == 5))
        findFloor(actor);
    vm::callEvent(actor, Name("PostPostBeginPlay"));
    if (deleted(*actor))
        return nullptr;
    // Only actors that survived all their events are queued; the tick skips those its main loop
    // has reached in the meantime.
    if (inTick)
        deferred.push_back(actor);
    return actor;
}

} // namespace hv
