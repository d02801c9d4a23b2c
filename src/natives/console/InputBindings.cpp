/*
 * Turns key events into changes of the player's input properties, or into console commands. A
 * start step fills the shared tables from the user configuration; after that keyEvent and
 * updateHeldKeys look up a key's binding and run it through runAsEvent, which notes the current
 * action in the tables. executeBinding splits the text at its bars and offers each piece to
 * executeInputCommand, which may expand an alias by calling executeBinding again. Pieces it does
 * not know go to the console only on a press, or on a release when marked OnRelease.
 */
#include "natives/console/InputBindings.h"

#include "core/AsciiCase.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "natives/NativesState.h"
#include "natives/console/ConsoleCommands.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "vm/startup/LayerStartSteps.h"
#include "world/World.h"

#include <cmath>
#include <cstdlib>

namespace hv {

namespace {

// keyEvent compares the action byte from its caller with these values, so they have to agree with
// what the host sends.
constexpr uint8_t actionPress = 1;
constexpr uint8_t actionHold = 2;
constexpr uint8_t actionRelease = 3;
constexpr uint8_t actionAxis = 4;

UObject* currentPlayer() {
    return currentWorld ? currentWorld->player() : nullptr;
}

// The player's input property of that name and kind, or null.
UProperty* inputProperty(UObject* player, std::string_view name, PropertyKind kind) {
    if (!player || !player->objectClass || !player->propertyBlock || name.empty())
        return nullptr;
    // A text that is not yet a known name cannot name a property, so the class need not be
    // searched.
    const Name found = Name::find(name);
    if (found.isNone())
        return nullptr;
    UProperty* property = player->objectClass->findProperty(found);
    if (!property || property->kind != kind || !(property->propertyFlags & PropertyFlags::Input))
        return nullptr;
    // The whole value has to lie inside the player's block, since callers write through the
    // pointer without further checks.
    if (property->offset < 0 || property->offset + property->elementSize() > player->propertyBlockSize)
        return nullptr;
    return property;
}

// Does no checking: the property must already have passed the range test in inputProperty or
// forEachInputProperty.
uint8_t* valueOf(UObject* object, const UProperty* property) {
    return object->propertyBlock + property->offset;
}

// Runs the binding as the given key event, keeping the event that was running.
void runAsEvent(const std::string& binding, uint8_t action, float value) {
    // executeBinding and executeInputCommand read the event from the tables rather than from
    // arguments. Restoring it afterwards lets an outer binding go on with its own action when a
    // command in it causes another key event.
    InputTables& tables = inputTables();
    const uint8_t savedAction = tables.currentAction;
    const float savedDelta = tables.axisDelta;
    tables.currentAction = action;
    tables.axisDelta = value;
    executeBinding(binding);
    tables.currentAction = savedAction;
    tables.axisDelta = savedDelta;
}

// The player's input properties of one kind, inherited ones included, that lie inside its block.
template <typename Visit> void forEachInputProperty(UObject* player, PropertyKind kind, Visit visit) {
    for (UProperty* property : player->objectClass->properties) {
        if (!property || property->kind != kind || !(property->propertyFlags & PropertyFlags::Input))
            continue;
        if (!player->propertyBlock || property->offset < 0 ||
            property->offset + property->elementSize() > player->propertyBlockSize)
            continue;
        visit(valueOf(player, property));
    }
}

// The text after the first `field` (matched exactly), or npos.
size_t afterField(std::string_view text, std::string_view field) {
    const size_t at = text.find(field);
    return at == std::string_view::npos ? at : at + field.size();
}

// An alias entry's value: (Command="...", Alias=name). False when either field is missing or the alias
// is empty.
bool parseAlias(std::string_view value, InputTables::Alias& alias) {
    // Looks for the Command= that a quote follows directly and skips others. In (Command="Jump",
    // Alias=Hop) it is found at 1, the quote is at 9 and the command starts at 10.
    size_t commandStart = std::string_view::npos;
    for (size_t at = value.find("Command="); at != std::string_view::npos; at = value.find("Command=", at + 1)) {
        if (at + 8 < value.size() && value[at + 8] == '"') {
            commandStart = at + 9;
            break;
        }
    }
    const size_t aliasStart = afterField(value, "Alias=");
    if (commandStart == std::string_view::npos || aliasStart == std::string_view::npos)
        return false;
    const size_t commandEnd = value.find('"', commandStart);
    // The alias name ends at the next comma or closing bracket, or at the end of the text when
    // neither follows. A command without its closing quote likewise runs to the end.
    const size_t aliasEnd = value.find_first_of(",)", aliasStart);
    const std::string name = trimWhitespace(value.substr(aliasStart, aliasEnd == std::string_view::npos
                                                                         ? std::string_view::npos
                                                                         : aliasEnd - aliasStart));
    if (name.empty())
        return false;
    alias.name = Name(name);
    alias.command = std::string(value.substr(
        commandStart, commandEnd == std::string_view::npos ? std::string_view::npos : commandEnd - commandStart));
    return true;
}

} // namespace

InputTables& inputTables() {
    return nativesState().input;
}

// The text is copied before rest is written, so it may be a view into rest itself. A single word
// leaves rest empty.
std::string splitFirstWord(std::string_view text, std::string& rest) {
    const std::string trimmed = trimWhitespace(text);
    const size_t gap = trimmed.find_first_of(" \t");
    if (gap == std::string::npos) {
        rest.clear();
        return trimmed;
    }
    rest = trimWhitespace(std::string_view(trimmed).substr(gap + 1));
    return trimmed.substr(0, gap);
}

void loadKeyNames() {
    Linker* engine = loadPackage(Name("Engine"));
    if (!engine)
        return;
    // An index of 0 means that the enum was not found; the key names then stay as they were.
    const int32_t index = engine->findExport(Name("EInputKey"), Name("Enum"), "*");
    if (index == 0)
        return;
    auto* keys = dynamic_cast<UEnum*>(engine->objectAt(index));
    if (!keys)
        return;
    InputTables& tables = inputTables();
    // A key's number is its position in the enum, and the smaller of the two sizes bounds the
    // loop. The prefix is dropped in any case, so IK_Space becomes Space, but a bare "IK_" is kept
    // so that no name turns empty.
    for (size_t i = 0; i < keys->names.size() && i < tables.keyNames.size(); ++i) {
        const std::string& text = keys->names[i].str();
        tables.keyNames[i] = text.size() > 3 && equalsIgnoreCase(std::string_view(text).substr(0, 3), "IK_")
                                 ? text.substr(3)
                                 : text;
    }
}

std::string keyName(int index) {
    // Only the low eight bits count, so every int is a valid index: 300 means key 44 and -1 means
    // key 255.
    const size_t key = static_cast<size_t>(index) & 0xFF;
    // An empty name causes another attempt to load, which covers calls made before the tables were
    // filled.
    if (inputTables().keyNames[key].empty())
        loadKeyNames();
    return inputTables().keyNames[key];
}

int keyIndex(std::string_view name) {
    InputTables& tables = inputTables();
    if (tables.keyNames[1].empty())
        loadKeyNames();
    // Starts at 1 because a result of 0 means that no key has this name.
    for (int i = 1; i < 256; ++i) {
        const std::string& keyText = tables.keyNames[static_cast<size_t>(i)];
        if (!keyText.empty() && equalsIgnoreCase(keyText, name))
            return i;
    }
    return 0;
}

std::string keyBinding(int index) {
    return inputTables().bindings[static_cast<size_t>(index) & 0xFF];
}

void loadInputBindings() {
    // The names come first, because keyIndex needs them to match the configuration entries below.
    loadKeyNames();
    InputTables& tables = inputTables();
    // Old aliases and bindings are dropped, so a second call replaces them instead of adding to
    // them. The held keys are left alone.
    tables.aliases.clear();
    for (std::string& binding : tables.bindings)
        binding.clear();
    for (const auto& [key, value] : ConfigStore::userIni().section("Engine.Input")) {
        // An alias entry never reaches the key lookup, even when it cannot be parsed. Other
        // entries count only when they name a key, and of two entries for the same key the later
        // one stays.
        if (key.size() > 8 && equalsIgnoreCase(std::string_view(key).substr(0, 8), "Aliases[")) {
            InputTables::Alias alias;
            if (parseAlias(value, alias))
                tables.aliases.push_back(std::move(alias));
            continue;
        }
        if (const int index = keyIndex(key); index != 0)
            tables.bindings[static_cast<size_t>(index)] = value;
    }
    tables.loaded = 1;
}

// Returns whether a binding was run. A press of a key already down and a release of one that is
// not are ignored, so a repeating press cannot raise a Button count twice. Hold and axis events
// leave the key state alone.
bool keyEvent(uint8_t key, uint8_t action, float value) {
    InputTables& tables = inputTables();
    if (action == actionPress) {
        if (tables.keyDown[key])
            return false;
        tables.keyDown[key] = 1;
    } else if (action == actionRelease) {
        if (!tables.keyDown[key])
            return false;
        tables.keyDown[key] = 0;
    }
    // Checked after the key state is updated, so that keys without a binding are tracked as well.
    if (tables.bindings[key].empty())
        return false;
    runAsEvent(tables.bindings[key], action, value);
    return true;
}

// Runs the hold bindings, then scales the player's Float input properties. A held Axis adds delta
// * speed and the factor is 20 / delta, so the frame time cancels out: with delta 0.05 and speed
// 300, 15 * 400 gives 6000, which is 20 * 300. A delta of -1 skips the bindings and sets the
// values to 0. The bindings act on the current world's player, the scaling on the one passed in.
float updateHeldKeys(UObject* player, float delta) {
    if (!player || !player->objectClass)
        return 0.0f;
    float factor = 0.0f;
    if (delta != -1.0f) {
        InputTables& tables = inputTables();
        // Key 255 is not repeated.
        for (size_t key = 0; key < 255; ++key) {
            if (tables.keyDown[key] && !tables.bindings[key].empty())
                runAsEvent(tables.bindings[key], actionHold, delta);
        }
        // A host that passes no frame time gets no axis movement rather than infinities.
        factor = delta != 0.0f && std::isfinite(delta) ? 20.0f / delta : 0.0f;
    }
    forEachInputProperty(player, PropertyKind::Float, [&](uint8_t* value) {
        *reinterpret_cast<float*>(value) *= factor;
    });
    return factor;
}

// No release bindings are run. Clearing the Byte properties takes their place, so no Button count
// stays up, and keyEvent ignores a release that arrives later. The key state is cleared even
// without a player.
void releaseAllInput(UObject* player) {
    inputTables().keyDown.fill(0);
    if (!player || !player->objectClass)
        return;
    forEachInputProperty(player, PropertyKind::Byte, [](uint8_t* value) { *value = 0; });
    forEachInputProperty(player, PropertyKind::Float, [](uint8_t* value) {
        *reinterpret_cast<float*>(value) = 0.0f;
    });
}

void executeBinding(std::string_view binding) {
    const uint8_t action = inputTables().currentAction;
    size_t start = 0;
    while (start <= binding.size()) {
        const size_t bar = binding.find('|', start);
        const std::string piece =
            trimWhitespace(binding.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        // Going one past the end stops the loop after the last piece; an empty piece, as in
        // "a||b", is skipped.
        start = bar == std::string_view::npos ? binding.size() + 1 : bar + 1;
        if (piece.empty())
            continue;
        std::string rest;
        const bool onRelease = equalsIgnoreCase(splitFirstWord(piece, rest), "OnRelease");
        // A console command's output has nowhere to go from a key.
        if (action == actionPress) {
            // With "Button bJump | say hi", a press counts bJump up and sends "say hi" to the
            // console if it is no alias. On release Button counts down again, and "say hi" does
            // not reach the console a second time.
            if (!onRelease && !executeInputCommand(piece))
                executeConsoleCommand(currentPlayer(), piece);
        } else if (action == actionRelease) {
            if (onRelease && !executeInputCommand(rest))
                executeConsoleCommand(currentPlayer(), rest);
            else if (!onRelease)
                executeInputCommand(piece);
        } else {
            executeInputCommand(piece);
        }
    }
}

bool executeInputCommand(std::string_view command) {
    InputTables& tables = inputTables();
    std::string rest;
    const std::string word = splitFirstWord(command, rest);
    std::string options;
    const std::string propertyName = splitFirstWord(rest, options);
    UObject* player = currentPlayer();
    const uint8_t action = tables.currentAction;

    if (equalsIgnoreCase(word, "Button")) {
        if (UProperty* property = inputProperty(player, propertyName, PropertyKind::Byte)) {
            uint8_t& value = *valueOf(player, property);
            // The value counts the keys holding the button: with two keys bound to it, it goes 0,
            // 1, 2, 1, 0, and the button stays down until both are released. The test for 0 keeps
            // a release from wrapping it to 255.
            if (action == actionPress)
                ++value;
            else if (action == actionRelease && value != 0)
                --value;
        }
        return true;
    }
    if (equalsIgnoreCase(word, "Pulse")) {
        // Set to 1 on the press alone; the release does not clear it.
        if (UProperty* property = inputProperty(player, propertyName, PropertyKind::Byte); property && action == actionPress)
            *valueOf(player, property) = 1;
        return true;
    }
    if (equalsIgnoreCase(word, "Toggle")) {
        // Subtracting 128 in a byte flips its top bit, so presses alternate between 0 and 128.
        if (UProperty* property = inputProperty(player, propertyName, PropertyKind::Byte); property && action == actionPress)
            *valueOf(player, property) = static_cast<uint8_t>(*valueOf(player, property) - 128);
        return true;
    }
    if (equalsIgnoreCase(word, "Axis")) {
        if (UProperty* property = inputProperty(player, propertyName, PropertyKind::Float)) {
            double speed = 1.0;
            // Folding lets "Speed=" match in any case. Without the option the speed is 1, and an
            // option with no number after it gives 0.
            const std::string folded = foldedCopy(options);
            if (const size_t at = folded.find("speed="); at != std::string::npos)
                speed = std::strtod(folded.c_str() + at + 6, nullptr);
            float& value = *reinterpret_cast<float*>(valueOf(player, property));
            // A hold adds the frame time times the speed, which updateHeldKeys scales afterwards.
            // An axis event adds a hundredth of its movement: 5 at speed 2 adds 0.1.
            if (action == actionHold)
                value = static_cast<float>(value + tables.axisDelta * speed);
            else if (action == actionAxis)
                value = static_cast<float>(value + 0.01 * tables.axisDelta * speed);
        }
        return true;
    }
    // Aliases do not expand inside an alias, so one that names itself cannot recurse without end.
    // The inner word counts as unknown, and executeBinding may pass it to the console.
    if (tables.inAlias)
        return false;
    const Name wordName = Name::find(word);
    if (wordName.isNone())
        return false;
    for (const InputTables::Alias& alias : tables.aliases) {
        if (alias.name != wordName)
            continue;
        // Runs from a copy, because a command in it could change the alias table. The first alias
        // of that name is the one used.
        const std::string aliasCommand = alias.command;
        tables.inAlias = 1;
        executeBinding(aliasCommand);
        tables.inAlias = 0;
        return true;
    }
    return false;
}

namespace {

// The runtime links this layer whole, so the bindings are read in every program that starts a runtime.
const bool inputStartStepAdded =
    (addStartStep(StartStage::Last, UpperLayer::Natives, &loadInputBindings), true);

} // namespace

} // namespace hv
