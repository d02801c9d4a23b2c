#pragma once

#include "core/Name.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

class UObject;

// The process-wide key tables: each key's name and binding, which keys are held, and the named aliases
// of the user configuration.
struct InputTables {
    struct Alias {
        Name name;
        std::string command;
    };

    std::array<std::string, 256> bindings;
    std::array<uint8_t, 256> keyDown{};
    std::vector<Alias> aliases;
    std::array<std::string, 256> keyNames;
    // The key event being run: 1 press, 2 hold, 3 release, 4 axis; and its value.
    uint8_t currentAction = 0;
    float axisDelta = 0.0f;
    uint8_t inAlias = 0;
    uint8_t loaded = 0;
};

InputTables& inputTables();

void loadKeyNames();
std::string keyName(int index);
// The first key 1..255 named so (ignoring case), else 0.
int keyIndex(std::string_view name);
std::string keyBinding(int index);
void loadInputBindings();

// The entries a game host calls for key events; nothing in the runtime calls them.
bool keyEvent(uint8_t key, uint8_t action, float value);
float updateHeldKeys(UObject* player, float delta);
void releaseAllInput(UObject* player);

void executeBinding(std::string_view binding);
// True when the text is an input command or an alias, whether or not a property was there to change.
bool executeInputCommand(std::string_view command);

// The trimmed text split at its first blank or tab; the rest trimmed.
std::string splitFirstWord(std::string_view text, std::string& rest);

} // namespace hv
