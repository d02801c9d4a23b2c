#include "world/World.h"

namespace hv {

World* currentWorld = nullptr;

namespace {

// No collision exists yet: every check misses and leaves the record as a miss.
bool noHit(TraceHit& hit, const Vector& end)
{
    hit = TraceHit{};
    hit.location = end;
    return false;
}

} // namespace

World::World()
{
    currentWorld = this;
}

World::~World()
{
    // The path builder puts the previous world back before it destroys its temporary one.
    if (currentWorld == this)
        currentWorld = nullptr;
}

bool World::singleLineCheck(TraceHit& hit, const Vector&, const Vector& end, const Vector&, UObject*, uint32_t)
{
    return noHit(hit, end);
}

bool World::traceLevel(TraceHit& hit, const Vector&, const Vector& end, const Vector&, uint32_t)
{
    return noHit(hit, end);
}

} // namespace hv
