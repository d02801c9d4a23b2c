// The player's login at the end of a map load.
#include "core/ConfigStore.h"
#include "core/Name.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/calls/ScriptCall.h"
#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/actors/ActorEvents.h"
#include "world/actors/ActorState.h"
#include "world/load/MapLoadSteps.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace hv {

namespace {

constexpr const char* fallbackConsoleClass = "Engine.Console";

bool isStringKind(const UProperty* property) {
    return property != nullptr && (property->kind == PropertyKind::Str || property->kind == PropertyKind::String);
}

// Login(Portal, Options, out Error, SpawnClass): the pawn it returns, and the error text it leaves.
UObject* callLogin(UObject* game, UClass* playerClass, const std::string& portal, const std::string& options,
                   std::string& error) {
    // The call object must outlive the reads below, since the error text and the returned pawn are
    // taken from its parameter memory after invoke.
    vm::ScriptCall call;
    call.prepareEvent(game, Name("Login"));
    // A game without a callable Login ends here with a null pawn and the error text left empty.
    if (!call.isValid())
        return nullptr;
    call.pushString(portal).pushString(options).pushString("").pushObject(playerClass);
    call.invoke();
    const UFunction* function = call.function();
    // The script may declare Login differently, so the third parameter is read as a string only if
    // it exists and is of a string kind. Otherwise the error stays empty.
    if (function->parameters.size() > 2 && isStringKind(function->parameters[2]))
        if (const void* at = call.parameterAddress(2))
            error = *static_cast<const ScriptString*>(at);
    const UProperty* returned = function->returnProperty;
    UObject* pawn = nullptr;
    // The bytes are taken as an object pointer only when the declared return type is an object;
    // any other type gives a null pawn, which the caller treats as a failed login.
    if (returned != nullptr && returned->kind == PropertyKind::Object)
        if (const void* at = call.returnValue())
            std::memcpy(&pawn, at, sizeof pawn);
    return pawn;
}

// The viewport of the first login, with a console tied to it both ways.
UObject* makeViewport() {
    // With no viewport class the result is null, and the login goes on with a pawn that has no
    // viewport.
    UClass* viewportClass = engineClasses().viewport;
    if (viewportClass == nullptr)
        return nullptr;
    UObject* transient = findOrCreatePackage(Name("Transient"));
    UObject* viewport = newObject(viewportClass, transient, Name("Viewport0"), 0);
    // The fallback stands in for a missing setting only. If the setting names a class that is not
    // found, the viewport is left without a console.
    const std::string consoleName =
        ConfigStore::systemIni().get("Engine.Engine", "Console").value_or(fallbackConsoleClass);
    if (UClass* consoleClass = findClass(consoleName)) {
        UObject* console = newObject(consoleClass, transient, Name(), 0);
        // The console's Viewport slot is Engine.Console's; a configured class of another line lacks it.
        if (console->isA(findClass(fallbackConsoleClass)))
            setScriptValueAt<UObject*>(*console, offsets::Console::Viewport, viewport);
        setScriptValueAt<UObject*>(*viewport, offsets::Player::Console, console);
    }
    return viewport;
}

// Player is a PlayerPawn's property: another pawn's block has something else there.
void setPawnPlayer(UObject* pawn, UObject* viewport) {
    if (actor::isOf(pawn, engineClasses().playerPawn))
        setScriptValueAt<UObject*>(*pawn, offsets::PlayerPawn::Player, viewport);
}

// Goes from the last actor to the first, the reverse of the list's order.
void sendToEach(const std::vector<UObject*>& actors, const char* event) {
    const Name name(event);
    for (auto it = actors.rbegin(); it != actors.rend(); ++it)
        vm::callEvent(*it, name);
}

} // namespace

bool logInPlayer(World& world, UClass* playerClass, const std::string& portal, const std::string& options) {
    std::string error;
    // The world is changed only after Login has given a pawn, so a refused login keeps the former
    // viewport and player.
    UObject* pawn = callLogin(world.gameInfo, playerClass, portal, options, error);
    if (pawn == nullptr) {
        std::fprintf(stderr, "login failed: %s\n", error.c_str());
        return false;
    }
    // A viewport made by an earlier login is used again, together with its console.
    if (world.viewport == nullptr)
        world.viewport = makeViewport();
    if (UObject* viewport = world.viewport) {
        // The viewport's Actor slot is the one place the former pawn is found, so that pawn is
        // released before the slot is overwritten. Otherwise two pawns would name the same
        // viewport.
        if (UObject* previous = actor::ref(*viewport, offsets::Player::Actor))
            setPawnPlayer(previous, nullptr);
        setScriptValueAt<UObject*>(*viewport, offsets::Player::Actor, pawn);
    }
    setPawnPlayer(pawn, world.viewport);
    // The viewport links and the world's player are in place before the first event, so script run
    // by Possess already sees them.
    world.setPlayer(pawn);

    vm::callEvent(pawn, Name("Possess"));
    vm::callEvent(pawn, Name("TravelPreAccept"));
    // The carried actors are spawned after the pawn's own TravelPreAccept, and the same list
    // serves both rounds of events.
    const std::vector<UObject*> carried = world.spawnTravelActors(pawn);
    sendToEach(carried, "TravelPreAccept");
    // AcceptInventory falls between the two rounds: the carried actors have had TravelPreAccept
    // but not yet TravelPostAccept. PostLogin comes last, once the pawn and the carried actors
    // have had both.
    sendActorEvent(world.gameInfo, "AcceptInventory", pawn);
    sendToEach(carried, "TravelPostAccept");
    vm::callEvent(pawn, Name("TravelPostAccept"));
    sendActorEvent(world.gameInfo, "PostLogin", pawn);
    return true;
}

} // namespace hv
