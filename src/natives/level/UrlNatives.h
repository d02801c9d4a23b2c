#pragma once

#include "core/NativeFunction.h"

#include <string>
#include <string_view>

// The natives that step through the maps on disk, read and edit the level URL and ask for travel, by the
// file that holds them; the actor and level native tables list them.
namespace hv::natives {

// MapListNative.cpp: 539, the map after the current one in the Maps folder.
void nativeStepMapList(UObject* self, Frame& frame, void* result);

// UrlNatives.cpp: 546 and the URL questions of LevelInfo and PlayerPawn.
void nativeSetUrlOption(UObject* self, Frame& frame, void* result);
void nativeGetLocalURL(UObject* self, Frame& frame, void* result);
void nativeGetAddressURL(UObject* self, Frame& frame, void* result);
void nativeGetDefaultURL(UObject* self, Frame& frame, void* result);
void nativeGetEntryLevel(UObject* self, Frame& frame, void* result);

// TravelRequest.cpp: "PlayerPawn.ClientTravel".
void nativeClientTravel(UObject* self, Frame& frame, void* result);

// The URL with every option whose key is `key` (ignoring ASCII case) set to `key`=`value`, or that option
// appended when none has that key. Options are the texts after each '?', empty ones included.
std::string withUrlOption(std::string_view url, std::string_view key, std::string_view value);

} // namespace hv::natives
