#include "natives/NativeTables.h"

#include "natives/canvas/CanvasNatives.h"
#include "natives/frames/FrameHandlers.h"
#include "natives/level/LevelNatives.h"
#include "natives/level/UrlNatives.h"

namespace hv::natives {

namespace {

// Rows without a function are the natives still to be built.
constexpr vm::NumberedNative levelTable[] = {
    {308, nativeZoneActors}, // iterator: the actors of a zone
    {314, nativeUnWarp}, // warp zone: location, velocity and rotation out of the warp frame
    {315, nativeWarp}, // warp zone: the same into the warp frame
    {464, nativeWrappedTextExtent}, // canvas: extent of wrapped text
    {465, nativeDrawWrappedText}, // canvas: draw wrapped text
    {466, nativeDrawTile}, // canvas: draw a tile
    {467, nativeDrawActor}, // canvas: draw an actor through the host
    {468, nativeDrawClippedTile}, // canvas: draw a clipped tile
    {469, nativeDrawClippedText}, // canvas: draw clipped text
    {470, nativeTextExtent}, // canvas: extent of unwrapped text
    {471, nativeDrawActorVariant}, // canvas: draw an actor through the host (variant)
    {480, nativeDrawView}, // canvas: draw a view through the host
    {519, nativeDescribeReachLink}, // describe one reach link of the level
    {544, nativeReloadInputBindings}, // reload the input bindings
    {546, nativeSetUrlOption}, // set an option of the level URL
    {650, nativeCreateEventManager}, // create the level's event manager
};

constexpr vm::NamedNative named[] = {
    {"LevelInfo", "GetLocalURL", nativeGetLocalURL},
    {"LevelInfo", "GetAddressURL", nativeGetAddressURL},
    {"Console", "ConsoleCommand", nativeConsoleConsoleCommand}, // run a console command and echo its output
    {"PlayerPawn", "ConsoleCommand", nativePlayerConsoleCommand}, // run a console command, return its output
    {"PlayerPawn", "ClientTravel", nativeClientTravel},
    {"PlayerPawn", "GetDefaultURL", nativeGetDefaultURL},
    {"PlayerPawn", "GetEntryLevel", nativeGetEntryLevel},
    {"PlayerPawn", "CopyToClipboard", nativeCopyToClipboard},
    {"PlayerPawn", "PasteFromClipboard", nativePasteFromClipboard},
    {"PlayerPawn", "GetPlayerNetworkAddress", nativeNoNetworkText}, // an empty string; one function with GetNetworkNumber
    {"GameInfo", "GetNetworkNumber", nativeNoNetworkText},
    {"GameInfo", "ParseKillMessage", nativeParseKillMessage},
    {"Decal", "AttachDecal", nativeAttachDecal},
    {"Decal", "DetachDecal", nativeDetachDecal},
};

} // namespace

std::span<const vm::NumberedNative> levelNatives() { return levelTable; }
std::span<const vm::NamedNative> levelNamedNatives() { return named; }

} // namespace hv::natives
