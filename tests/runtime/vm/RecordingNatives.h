#pragma once

// Natives that leave a trace of what script code does, for the tests of calls, events and states.
// Each evaluates its arguments as the calling convention asks; call them with direct native tokens:
//
//     code.native(noteNative).stringConst("Begin").end();      // notes "Begin"

#include "support/Bytecode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class UClass;
}

namespace hv::test {

inline constexpr uint16_t noteNative = 600;      // Note(string): appends the text to notes
inline constexpr uint16_t noteIntNative = 601;   // NoteInt(int): appends the number, in decimal
inline constexpr uint16_t gotoStateNative = 602; // GotoState(name): gotoState on the object, label None
inline constexpr uint16_t sleepNative = 603;     // Sleep(): waits on latent action 1
inline constexpr uint16_t depthNative = 604;     // Depth() returns int: notes and returns the call depth
inline constexpr uint16_t countNative = 605;     // Count(int Limit, out int X): foreach X from 1 to Limit
inline constexpr uint16_t throwIntNative = 606;  // ThrowInt(): throws an int, no standard exception

// What the natives noted, in order.
extern std::vector<std::string> notes;

// Registers the natives (again: each test starts with an empty registry), empties notes and returns the
// class "Recorders" that declares them as native functions.
UClass* registerRecordingNatives();

// Code that notes the text.
Bytecode noteCode(std::string_view text);

} // namespace hv::test
