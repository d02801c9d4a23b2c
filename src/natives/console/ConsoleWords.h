#pragma once

#include <optional>
#include <string>
#include <string_view>

// The parts of the console command executor behind executeConsoleCommand: the number readers its words
// share, the words that act on the running world, and the script functions marked console-callable.
namespace hv {

class UObject;
class World;

namespace console {

// The next integer at `text` (strtol), held to the int range; `end` is where reading stopped (at `text`
// when there was no number).
int readInt(const char* text, const char** end);
// The next number at `text` (strtof); one that is not finite reads as 0. `end` as for readInt.
float readFloat(const char* text, const char** end);

// The result of a word that needs the world, or nothing when the word is none of those.
std::optional<std::string> runWorldWord(World& world, std::string_view word, const std::string& arguments);

// Runs the console-callable script function named `word` on the first of the caller, the console, the
// player, its weapon, its HUD and the game info that has one, its parameters read from `arguments`; the
// return value as text. Nothing when no candidate has such a function.
std::optional<std::string> callConsoleFunction(UObject* caller, std::string_view word, const std::string& arguments);

} // namespace console
} // namespace hv
