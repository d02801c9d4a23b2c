// The console words that act on the running world: listing, touching, triggering, giving, inspecting,
// aiming and teleporting.
#include "natives/console/ConsoleWords.h"

#include "core/AsciiCase.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "natives/console/ConsoleCommands.h"
#include "package/ClassLookup.h"
#include "package/resources/ULevel.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorState.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace hv::console {

namespace {

// The longest Inventory chain invlist follows.
constexpr int maxInventoryItems = 200;

using ActorList = std::shared_ptr<const std::vector<UObject*>>;

// An unknown class name gives an empty reply, the same as a class with no live actors. isA decides
// the match, so actors of subclasses are listed too. Positions are rounded to whole units: an
// actor X at (10.6, -3.2, 0) reads "X 11 -3 0".
std::string actorList(World& world, const std::string& className) {
    UClass* cls = findClass(className);
    if (!cls)
        return "";
    std::string text;
    // Holding the shared pointer keeps this list alive for the whole loop, even if the world
    // replaces its own meanwhile.
    const ActorList actors = world.liveActors();
    for (UObject* actor : *actors) {
        if (!actor->isA(cls))
            continue;
        const Vector at = actor::location(*actor);
        char line[512];
        std::snprintf(line, sizeof line, "%s %.0f %.0f %.0f\n", actor->name.c_str(), static_cast<double>(at.x),
                      static_cast<double>(at.y), static_cast<double>(at.z));
        text += line;
    }
    return text;
}

// The map is named by the outermost object that holds the level; a world without a level gives an
// empty text.
std::string mapName(const World& world) {
    return world.level ? world.level->outermost()->name.str() : "";
}

// The first live actor named so (ignoring case), while there is a player.
UObject* actorCalled(World& world, const std::string& name) {
    // touch and trigger both pass the player to the event they send, so without one they answer
    // "no actor" as if the name were unknown.
    if (!world.player())
        return nullptr;
    const ActorList actors = world.liveActors();
    for (UObject* actor : *actors) {
        if (equalsIgnoreCase(actor->name.str(), name))
            return actor;
    }
    return nullptr;
}

std::string touch(World& world, const std::string& name) {
    UObject* actor = actorCalled(world, name);
    if (!actor)
        return "no actor " + name;
    // The name is copied before the event, because script code runs in it and the reply should not
    // depend on what it did to the actor.
    const std::string touched = actor->name.str();
    sendActorEvent(actor, "Touch", world.player());
    return "touched " + touched;
}

// Works as touch does, but builds the call by hand because two objects are passed. The order
// matters: prepareEvent chooses the actor and event, the pushes fill the parameters from first to
// last, and invoke comes at the end. The player fills both parameters.
std::string trigger(World& world, const std::string& name) {
    UObject* actor = actorCalled(world, name);
    if (!actor)
        return "no actor " + name;
    const std::string triggered = actor->name.str();
    vm::ScriptCall call;
    call.prepareEvent(actor, Name("Trigger"));
    call.pushObject(world.player()).pushObject(world.player());
    call.invoke();
    return "triggered " + triggered;
}

// The reply tells a missing player or unknown class ("cannot give") from a spawn that returned
// nothing ("spawn failed").
std::string giveItem(World& world, const std::string& className) {
    UObject* player = world.player();
    UClass* cls = findClass(className);
    if (!player || !cls)
        return "cannot give " + className;
    UObject* item = world.spawnActor(cls, nullptr, Name(), actor::location(*player), actor::rotation(*player),
                                     nullptr, true, nullptr);
    if (!item)
        return "spawn failed " + className;
    const std::string given = item->name.str();
    // The item stands at the player's place until now; what happens to it next is up to its GiveTo
    // event, and the reply says "gave" without checking.
    sendActorEvent(item, "GiveTo", player);
    return "gave " + given;
}

// Starts at the player's Inventory reference and follows the same field from item to item. Each
// class name is followed by a blank, so two items give "A B ". Without a player the text is empty.
std::string inventoryList(const World& world) {
    std::string text;
    const UObject* item = world.player() ? actor::ref(*world.player(), offsets::Actor::Inventory) : nullptr;
    // The count ends the walk even when the chain leads back to an earlier item.
    for (int count = 0; item && count < maxInventoryItems; ++count) {
        text += (item->objectClass ? item->objectClass->name.str() : std::string("None")) + " ";
        item = actor::ref(*item, offsets::Actor::Inventory);
    }
    return text;
}

std::string actorStats(World& world) {
    // Ordered by the names' bytes.
    std::map<std::string, uint64_t> counts;
    const ActorList actors = world.liveActors();
    // Each actor counts for its own class alone, not for the parents, so the counts add up to the
    // number of live actors.
    for (const UObject* actor : *actors)
        ++counts[actor->objectClass ? actor->objectClass->name.str() : std::string("None")];
    std::string text;
    for (const auto& [name, count] : counts)
        text += name + " " + std::to_string(count) + "\n";
    return text;
}

// The values of the actor that differ from its class's defaults, then its state.
std::string inspectActor(const UObject& actor) {
    std::string text;
    // The class and the property block are used unchecked here; inspect passes only actors that
    // have both.
    const UClass* cls = actor.objectClass;
    const UObject* defaults = cls->defaultObject.get();
    for (const UProperty* property : cls->properties) {
        const int64_t size = property->elementSize();
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            // Elements of a fixed array lie one after another: with offset 40 and size 4, element
            // 2 occupies bytes 48 to 51.
            const int64_t offset = property->offset + i * size;
            // Later elements lie further on still, so the first one outside the block ends this
            // property.
            if (property->offset < 0 || offset + size > actor.propertyBlockSize)
                break;
            const uint8_t* value = actor.propertyBlock + offset;
            // A value is skipped only when a default exists at the same offset and is identical.
            // Without defaults, or past the end of their block, it is listed.
            if (defaults && defaults->propertyBlock && offset + size <= defaults->propertyBlockSize &&
                property->identicalValue(value, defaults->propertyBlock + offset))
                continue;
            text += property->name.str();
            if (property->arrayDim > 1)
                text += "[" + std::to_string(i) + "]";
            text += "=" + property->exportText(value) + " ";
        }
    }
    return text + "state=" + actor.stateName().str() + "\n";
}

// Unlike actorCalled, this compares Name values and reports all matches, one line per actor. A
// text that is no known name cannot belong to an actor, so the search ends early with an empty
// reply.
std::string inspect(World& world, const std::string& name) {
    const Name wanted = Name::find(name);
    if (wanted.isNone())
        return "";
    std::string text;
    const ActorList actors = world.liveActors();
    for (const UObject* actor : *actors) {
        if (actor->name == wanted && actor->objectClass && actor->propertyBlock)
            text += inspectActor(*actor);
    }
    return text;
}

// Turns the player's view towards the point, and its body to the same yaw.
void aimAt(UObject& player, const Vector& target) {
    Vector from = actor::location(player);
    // The direction is taken from the eyes, not from the actor's location, so that the view itself
    // meets the target.
    from.z += scriptValueAt<float>(player, offsets::Pawn::EyeHeight);
    const Rotator aim = directionToRotator({target.x - from.x, target.y - from.y, target.z - from.z});
    setScriptValueAt(player, offsets::Pawn::ViewRotation, aim);
    // The body takes over the yaw alone and keeps its own pitch and roll, so looking up or down
    // does not tilt it.
    Rotator body = actor::rotation(player);
    body.yaw = aim.yaw;
    setScriptValueAt(player, offsets::Actor::Rotation, body);
}

void lookAtActor(World& world, const std::string& name) {
    UObject* player = world.player();
    const Name wanted = Name::find(name);
    if (!player || wanted.isNone())
        return;
    const UObject* target = nullptr;
    const ActorList actors = world.liveActors();
    for (const UObject* actor : *actors) {
        // The loop does not stop at a match, so among actors with the same name the last one is
        // looked at.
        if (actor->name == wanted)
            target = actor;
    }
    if (!target)
        return;
    Vector at = actor::location(*target);
    // Aims above the target's location by half its CollisionHeight: 20 units for a height of 40.
    at.z += scriptValueAt<float>(*target, offsets::Actor::CollisionHeight) / 2;
    aimAt(*player, at);
}

// Up to three numbers from the text; how many were read.
int readPoint(const std::string& text, Vector& point, const char** end) {
    // Reading stops at the first place where no number is found, and the end is left just behind
    // the last number read. For "1 2" the result is 2 and z keeps its earlier value, so callers
    // use the point only when the result is 3.
    const char* at = text.c_str();
    float* coordinates[] = {&point.x, &point.y, &point.z};
    int count = 0;
    for (float* coordinate : coordinates) {
        const char* stop = nullptr;
        const float value = readFloat(at, &stop);
        if (stop == at)
            break;
        *coordinate = value;
        at = stop;
        ++count;
    }
    *end = at;
    return count;
}

void lookAt(World& world, const std::string& arguments) {
    Vector target;
    const char* end = nullptr;
    if (world.player() && readPoint(arguments, target, &end) == 3)
        aimAt(*world.player(), target);
}

// Takes "x y z" and an optional yaw, starting to read the yaw where readPoint stopped. Without a
// player or with fewer than three numbers nothing changes.
void teleport(World& world, const std::string& arguments) {
    UObject* player = world.player();
    Vector target;
    const char* end = nullptr;
    if (!player || readPoint(arguments, target, &end) != 3)
        return;
    const char* stop = nullptr;
    const int yaw = readInt(end, &stop);
    world.farMoveActor(player, target, false, false);
    // An unmoved stop means that no yaw was given, which turns the player to 0 rather than keeping
    // the old direction. Pitch and roll become 0 in either case.
    const Rotator facing{0, stop == end ? 0 : yaw, 0};
    setScriptValueAt(*player, offsets::Actor::Rotation, facing);
    setScriptValueAt(*player, offsets::Pawn::ViewRotation, facing);
}

} // namespace

// An empty text means the word was handled but has nothing to say, while nullopt means it is not
// one of these words, so the two must stay distinct. Whole words are compared, so "lookat" does
// not catch "lookat_actor".
std::optional<std::string> runWorldWord(World& world, std::string_view word, const std::string& arguments) {
    const auto is = [&](std::string_view name) { return equalsIgnoreCase(word, name); };
    if (is("actorlist"))
        return actorList(world, arguments);
    if (is("mapname"))
        return mapName(world);
    if (is("touch"))
        return touch(world, arguments);
    if (is("trigger"))
        return trigger(world, arguments);
    if (is("giveitem"))
        return giveItem(world, arguments);
    if (is("invlist"))
        return inventoryList(world);
    if (is("actorstats"))
        return actorStats(world);
    if (is("inspect"))
        return inspect(world, arguments);
    if (is("lookat_actor")) {
        lookAtActor(world, arguments);
        return "";
    }
    if (is("lookat")) {
        lookAt(world, arguments);
        return "";
    }
    if (is("teleport")) {
        teleport(world, arguments);
        return "";
    }
    return std::nullopt;
}

} // namespace hv::console
