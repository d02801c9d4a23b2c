#pragma once

#include "core/NativeFunction.h"

#include <cstdint>
#include <string>

// The console, player, game-info, level and colour natives, by the file that holds them; the native
// tables list them.
namespace hv::natives {

// ConsoleNatives.cpp: console lines for an actor, the console and the player pawn; reloading the key
// bindings (544); kill messages; the lookups that answer with empty text.
void nativeActorConsoleCommand(UObject* self, Frame& frame, void* result);
void nativeConsoleConsoleCommand(UObject* self, Frame& frame, void* result);
void nativePlayerConsoleCommand(UObject* self, Frame& frame, void* result);
void nativeReloadInputBindings(UObject* self, Frame& frame, void* result);
void nativeParseKillMessage(UObject* self, Frame& frame, void* result);
void nativeNoNetworkText(UObject* self, Frame& frame, void* result);
void nativeGetNextIntDesc(UObject* self, Frame& frame, void* result);
void nativeEmptyTwoStringLookup(UObject* self, Frame& frame, void* result);

// The message with every "%k", then every "%o", then every "%w" replaced; each pass resumes after what it
// inserted, so it never rescans its own insertions.
std::string fillKillMessage(std::string message, const std::string& killer, const std::string& victim,
                            const std::string& weapon);

// LevelObjectNatives.cpp: the level's AI event manager (650), one navigation link (519) and the actors
// of a zone (308).
void nativeCreateEventManager(UObject* self, Frame& frame, void* result);
void nativeDescribeReachLink(UObject* self, Frame& frame, void* result);
void nativeZoneActors(UObject* self, Frame& frame, void* result);

// ColourNatives.cpp: byte-wise colour arithmetic (549 to 552).
void nativeSubtractColours(UObject* self, Frame& frame, void* result);
void nativeAddColours(UObject* self, Frame& frame, void* result);
void nativeScaleColourFirst(UObject* self, Frame& frame, void* result);
void nativeScaleColourLast(UObject* self, Frame& frame, void* result);

// DecalNatives.cpp: laying a decal on the level and taking it off ("AttachDecal", "DetachDecal").
void nativeAttachDecal(UObject* self, Frame& frame, void* result);
void nativeDetachDecal(UObject* self, Frame& frame, void* result);

// The low byte of trunc(value); 0 for a value that is not finite.
uint8_t lowByteOfTruncated(double value);

// ActorTextNatives.cpp: a script's error report (233), the map's name (547) and the objects the
// packages' localisation files declare ("GetNextInt").
void nativeScriptError(UObject* self, Frame& frame, void* result);
void nativeMapName(UObject* self, Frame& frame, void* result);
void nativeGetNextInt(UObject* self, Frame& frame, void* result);

// The map URL without its options and portal, then without its extension.
std::string mapNameOfUrl(const std::string& url);
// The Name= text of the number-th "Object" entry (among those containing the filter, when one is given)
// of the [Public] sections of the Engine, Halvan, Extension and RidAru localisation files; "" when none.
std::string localisedObjectName(const std::string& filter, int32_t number);

} // namespace hv::natives
