#pragma once

#include "support/Bytecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class UClass;
class UFunction;
class UMesh;
class UObject;
} // namespace hv

namespace hv::test {

// An actor of an Engine.Actor subclass whose AnimEnd, NoteA and NoteB functions note their names in
// `events`, with a mesh made in code: "Walk" and "Run" (10 frames at 10 per second), "Wave" (8 at 16, with
// the notifies NoteB at 0.5 and NoteA at 0.3 listed in that order), "Still" (one frame) and "Empty" (none).
// The Engine classes are built and bound and the animation natives registered.
class AnimationFixture : public ::testing::Test {
public:
    std::vector<std::string> events;
    // The event whose function also marks the actor deleted, as a script that destroys it would.
    std::string killOn;

protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh actor of the class with the mesh set.
    UObject* makeActor();
    // Runs one statement of assembled code on the actor, as its own code would.
    void runOn(UObject* actor, const Bytecode& code);
    // Calls the native registered under the number on the actor, its parameters the assembled code, and
    // gives its result as a 32-bit word.
    uint32_t callNative(UObject* actor, int32_t number, const Bytecode& parameters);

    // The main channel as the oracle prints it: AnimFrame AnimRate TweenRate AnimLast bAnimFinished
    // bAnimLoop, numbers "%.9g".
    static std::string mainText(UObject* actor);
    std::string mainLine(UObject* actor) { return line(mainText(actor)); }
    // Blend slot k: BlendAnimFrame BlendAnimRate BlendTweenRate BlendAnimLast, "%.9g".
    static std::string blendText(UObject* actor, int k);
    // A line of the oracle: the text, then " | " and the events noted since the last line.
    std::string line(const std::string& text);

    UMesh* mesh = nullptr;

private:
    UClass* actorClass_ = nullptr;
    UFunction* scratch_ = nullptr;
    int made_ = 0;
};

} // namespace hv::test
