// Console words that name a script function marked console-callable on the caller or on one of the
// objects that belong to the player.
#include "natives/console/ConsoleWords.h"

#include "core/UFunction.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "natives/console/InputBindings.h"
#include "vm/calls/ScriptCall.h"
#include "world/World.h"
#include "world/actors/ActorState.h"

#include <array>

namespace hv::console {

namespace {

// The objects that may answer a console word, in the order they are asked; null for those not there.
std::array<UObject*, 6> candidates(UObject* caller) {
    const World* world = currentWorld;
    UObject* player = world ? world->player() : nullptr;
    UObject* console = nullptr;
    if (world && actor::isOf(world->viewport, engineClasses().viewport))
        console = actor::ref(*world->viewport, offsets::Player::Console);
    const bool pawn = actor::isOf(player, engineClasses().pawn);
    const bool playerPawn = actor::isOf(player, engineClasses().playerPawn);
    return {caller,
            console != caller ? console : nullptr,
            player != caller ? player : nullptr,
            pawn ? actor::ref(*player, offsets::Pawn::Weapon) : nullptr,
            playerPawn ? actor::ref(*player, offsets::PlayerPawn::myHUD) : nullptr,
            world ? world->gameInfo : nullptr};
}

bool isText(const UProperty& property) {
    return property.kind == PropertyKind::Str || property.kind == PropertyKind::String;
}

// Fills the parameters from the words of the text, the last text parameter taking all that is left; an
// empty word leaves its parameter at its default.
void fillParameters(vm::ScriptCall& call, const std::string& arguments) {
    std::string remaining = arguments;
    const std::vector<UProperty*>& parameters = call.function()->parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
        std::string word;
        if (i + 1 == parameters.size() && isText(*parameters[i])) {
            word = remaining;
        } else {
            std::string rest;
            word = splitFirstWord(remaining, rest);
            remaining = rest;
        }
        if (!word.empty())
            parameters[i]->importText(call.parameterAddress(i), word);
    }
}

} // namespace

std::optional<std::string> callConsoleFunction(UObject* caller, std::string_view word, const std::string& arguments) {
    const Name name = Name::find(word);
    if (name.isNone())
        return std::nullopt;
    for (UObject* candidate : candidates(caller)) {
        if (!candidate || candidate->pendingKill)
            continue;
        UFunction* function = vm::findFunction(candidate, name, false);
        if (!function || !(function->functionFlags & FunctionFlags::Exec))
            continue;
        vm::ScriptCall call;
        call.prepareFunction(candidate, function);
        if (!call.isValid())
            continue;
        fillParameters(call, arguments);
        call.invoke();
        const void* value = call.returnValue();
        return value ? function->returnProperty->exportText(value) : std::string();
    }
    return std::nullopt;
}

} // namespace hv::console
