#include "natives/NativeTables.h"

#include "natives/actors/MovementNatives.h"
#include "natives/actors/TraceNatives.h"
#include "natives/frames/FrameHandlers.h"
#include "natives/iterators/ActorIterators.h"
#include "natives/level/LevelNatives.h"
#include "natives/level/UrlNatives.h"
#include "natives/sound/SoundNatives.h"

namespace hv::natives {

namespace {

// Rows without a function are the natives still to be built.
constexpr vm::NumberedNative actorTable[] = {
    {233, nativeScriptError}, // print a script error message for the object
    {262, nativeSetCollision}, // set collision flags
    {264, nativePlaySound}, // play a sound
    {265, nativeStopSound}, // stop a sound
    {266, nativeMove}, // move by a delta
    {267, nativeSetLocation}, // place at a location
    {268, nativeSetSoundVolume}, // set the sound volume
    {269, nativeSetSpeechVolume}, // set the speech volume
    {270, nativeSetMusicVolume}, // set the music volume
    {272, nativeSetOwner}, // set owner
    {277, nativeTrace}, // trace
    {278, nativeSpawn}, // spawn
    {279, nativeDestroy}, // destroy
    {280, nativeSetTimer}, // set timer
    {283, nativeSetCollisionSize}, // set collision size
    {298, nativeSetBase}, // set base
    {299, nativeSetRotation}, // turn
    {304, nativeAllActors}, // iterator: all actors
    {305, nativeChildActors}, // iterator: child actors
    {306, nativeBasedActors}, // iterator: based actors
    {307, nativeTouchingActors}, // iterator: touching actors
    {309, nativeTraceActors}, // iterator: traced actors
    {310, nativeRadiusActors}, // iterator: actors in a radius
    {311, nativeVisibleActors}, // iterator: visible actors
    {312, nativeVisibleCollidingActors}, // iterator: visible colliding actors
    {512, nativeMakeNoise}, // make a noise
    {532, nativePlayerCanSeeMe}, // whether the player sees the actor
    {539, nativeStepMapList}, // step through the map list
    {545, nativeEmptyTwoStringLookup}, // empty two-string lookup
    {547, nativeMapName}, // map name of the current URL
    {548, nativeFastTrace}, // fast line test
    {549, nativeSubtractColours}, // colour arithmetic (549 to 552)
    {550, nativeScaleColourFirst},
    {551, nativeScaleColourLast},
    {552, nativeAddColours},
    {717, nativeRandomAimRotator}, // random aim rotator
    {718, nativeIsOverlapping}, // overlap test
    {720, nativePlayerPawn}, // the player pawn
    {721, nativeInStasis}, // stasis test
    {722, nativePredictLanding}, // landing-point prediction
    {723, nativeTimeSinceRendered}, // time since last rendered
    {724, nativeActorBounds}, // bounds
    {1000, nativeTraceTexture}, // iterator: traced textures
    {1002, nativeCycleActors}, // iterator: resumable cycle of actors
    {1003, nativeTraceVisibleActors}, // iterator: traced visible actors
    {1013, nativeMeshTexture}, // mesh skin texture
    {3969, nativeMoveSmooth}, // move and slide
    {3970, nativeSetPhysics}, // set physics
    {3971, nativeAutonomousPhysics}, // run physics for a time
};

constexpr vm::NamedNative named[] = {
    {"Actor", "PlayOwnedSound", nativePlayOwnedSound}, // play a sound; one function with DemoPlaySound
    {"Actor", "DemoPlaySound", nativePlayOwnedSound},
    {"Actor", "GetSoundDuration", nativeSoundDuration},
    {"Actor", "GetNextInt", nativeGetNextInt}, // the n-th object declared in the packages' localisation files
    {"Actor", "GetNextIntDesc", nativeGetNextIntDesc}, // empty name and description lookup
    {"Actor", "ConsoleCommand", nativeActorConsoleCommand},
};

} // namespace

std::span<const vm::NumberedNative> actorNatives() { return actorTable; }
std::span<const vm::NamedNative> actorNamedNatives() { return named; }

} // namespace hv::natives
