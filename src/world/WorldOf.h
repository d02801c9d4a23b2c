#pragma once

namespace hv {

class UObject;
class World;
struct Frame;

// The world the host runs code for now (WorldRunScope); outside any run, the current world.
World* runningWorld();
// The world the frame's code runs for: that of the actor it runs on, else the running world.
World* worldOf(const Frame& frame);
// The world the actor plays in: the world that plays its level, else (no actor, an actor of no level, or of a
// level no world plays) the running world.
World* worldOf(const UObject* actor);

// The newest world that exists and plays `level`; null when none does.
World* worldPlaying(const UObject* level);

// Runs code for the world for its lifetime: the frames the script machine starts meanwhile carry it, and
// the world it ran for before is back afterwards.
class WorldRunScope {
public:
    explicit WorldRunScope(World& world);
    ~WorldRunScope();
    WorldRunScope(const WorldRunScope&) = delete;
    WorldRunScope& operator=(const WorldRunScope&) = delete;

private:
    void* saved_;
};

} // namespace hv
