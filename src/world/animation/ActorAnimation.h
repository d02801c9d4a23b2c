#pragma once

#include "core/Name.h"
#include "package/resources/MeshRecords.h"

#include <cstdint>
#include <vector>

// The mesh animation of actors: a main channel that plays, loops and tweens a sequence of the actor's mesh
// with notifies and "AnimEnd", and four blend channels that play once without either. Positions are
// fractions of the sequence (frame f of n at f / n); a negative position tweens towards frame 0.
namespace hv {

class UObject;

// What the animation needs of one sequence of a mesh.
struct AnimSequenceInfo {
    Name group;
    int32_t frameCount = 0;
    float rate = 0.0f; // frames per second
    std::vector<SequenceNotify> notifies;
};

// The latent action of a wait for the end of the main animation: while an actor waits in it, a loop that
// crosses its last frame finishes too.
inline constexpr int32_t finishSequenceLatentAction = 385;

// The first sequence of that name in the mesh, loaded first: false for no mesh, an object that is not a
// mesh, a missing sequence or one without frames.
bool findMeshSequence(UObject* mesh, Name sequence, AnimSequenceInfo& out);

// Plays (loop false) or loops a sequence of the actor's mesh at `rate` times its own rate, tweening into it
// over `tweenTime` seconds (−1: at the rate the previous sequence played at; 0 or less: not at all). A loop
// of the sequence already running only takes the new rates. Nothing without the mesh or the sequence.
void setAnimation(UObject* actor, Name sequence, bool loop, float rate, float tweenTime, float minRate);

// Advances the blend channels, then at most four steps of the main channel (a notify or the end of the
// sequence each take one), calling the notify functions and sending "AnimEnd".
void animateActor(UObject* actor, float deltaSeconds);

} // namespace hv
