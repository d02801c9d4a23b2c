#include "natives/NativeTables.h"

#include "natives/FrameHandlers.h"

namespace hv::natives {

namespace {

// Rows without a function are the natives still to be built.
constexpr vm::NumberedNative numbered[] = {
    {233, nullptr},  // print a script error message for the object
    {262, nullptr},  // set collision flags
    {264, nullptr},  // play a sound
    {265, nullptr},  // stop a sound
    {266, nullptr},  // move by a delta
    {267, nullptr},  // place at a location
    {268, nullptr},  // set the sound volume
    {269, nullptr},  // set the speech volume
    {270, nullptr},  // set the music volume
    {272, nullptr},  // set owner
    {277, nullptr},  // trace
    {278, nullptr},  // spawn
    {279, nullptr},  // destroy
    {280, nullptr},  // set timer
    {283, nullptr},  // set collision size
    {298, nullptr},  // set base
    {299, nullptr},  // turn
    {304, nullptr},  // iterator: all actors
    {305, nullptr},  // iterator: child actors
    {306, nullptr},  // iterator: based actors
    {307, nullptr},  // iterator: touching actors
    {309, nullptr},  // iterator: traced actors
    {310, nullptr},  // iterator: actors in a radius
    {311, nullptr},  // iterator: visible actors
    {312, nullptr},  // iterator: visible colliding actors
    {512, nullptr},  // make a noise
    {532, nullptr},  // whether the player sees the actor
    {539, nullptr},  // step through the map list
    {545, nullptr},  // empty two-string lookup
    {547, nullptr},  // map name of the current URL
    {548, nullptr},  // fast line test
    {549, nullptr},  // colour arithmetic (549 to 552, one row)
    {550, nullptr},
    {551, nullptr},
    {552, nullptr},
    {717, nativeRandomAimRotator},  // random aim rotator
    {718, nullptr},  // overlap test
    {720, nullptr},  // the player pawn
    {721, nullptr},  // stasis test
    {722, nullptr},  // landing-point prediction
    {723, nullptr},  // time since last rendered
    {724, nullptr},  // bounds
    {1000, nullptr}, // iterator: traced textures
    {1002, nullptr}, // iterator: resumable cycle of actors
    {1003, nullptr}, // iterator: traced visible actors
    {1013, nullptr}, // mesh skin texture
    {3969, nullptr}, // move and slide
    {3970, nullptr}, // set physics
    {3971, nullptr}, // run physics for a time
};

constexpr vm::NamedNative named[] = {
    {"Actor", "PlayOwnedSound", nullptr}, // play a sound; one function with DemoPlaySound
    {"Actor", "DemoPlaySound", nullptr},
    {"Actor", "GetSoundDuration", nullptr},
    {"Actor", "GetNextInt", nullptr},     // the n-th object declared in the packages' localisation files
    {"Actor", "GetNextIntDesc", nullptr}, // empty name and description lookup
    {"Actor", "ConsoleCommand", nullptr},
};

} // namespace

std::span<const vm::NumberedNative> actorNatives() { return numbered; }
std::span<const vm::NamedNative> actorNamedNatives() { return named; }

} // namespace hv::natives
