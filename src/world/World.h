#pragma once

#include "core/Vector.h"
#include "world/CollisionHash.h"
#include "world/TravelData.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace hv {

class UObject;
class ULevel;
class UTexture;

// What a line check hit. time 1.0 means nothing was hit; actor is the LevelInfo for level geometry.
struct TraceHit {
    UObject* actor = nullptr;
    Vector location;
    Vector normal;
    float time = 1.0f;
    int32_t item = -1;
    UTexture* texture = nullptr;
};

// A decal's square laid on one BSP surface: corner 0 is the texture's origin, corner 1 lies along its first
// axis and corner 3 along its second; the nodes of the surface it covers (empty: all the surface's nodes).
struct DecalPolygon {
    int32_t surf = -1;
    Vector corners[4];
    std::vector<int32_t> nodes;
};

class World;

// The running world, null while none runs (plain editing). Set by the world's constructor.
extern World* currentWorld;

// The running level: its level, LevelInfo, actor list and collision hash, its player pawn, the zones of
// points and actors, its line and box checks, actor movement and the travel walks.
class World {
public:
    World();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The level object of the loaded map; null until a map is loaded.
    ULevel* level = nullptr;
    // The LevelInfo actor, entry 0 of the actor list: it stands for the level geometry and for space
    // without a zone actor.
    UObject* levelInfo = nullptr;
    // The actors in tick order; entries may be null.
    std::vector<UObject*> actors;
    // The colliding actors by place.
    CollisionHash collisionHash;

    // Each attached decal actor's squares, in the order they were made; the renderer draws them.
    std::unordered_map<const UObject*, std::vector<DecalPolygon>> decalAttachments;

    // The player pawn; null when the world has none.
    UObject* player() const { return player_; }
    void setPlayer(UObject* pawn) { player_ = pawn; }

    // The objects reached from `root` (empty text for null) through travel object properties, breadth first
    // and each once, one block per object with its changed travel values:
    //   Class=<class path> Name=<name> Ptr=<objectIndex, %08x>\r\n{\r\n
    //   <property>[<index>]=<value>\r\n   (the index only for arrays)
    //   }\r\n
    // A reference is written "%08x <name>" with the referenced object's index, or "None"; other values in
    // their text form with line feeds turned into backslashes. Only the references written are followed.
    std::string travelText(UObject* root) const;

    // From the player pawn, through every travel object property (defaults included), the actors whose
    // bTravel is set and that are not deleted, with copies of their changed travel values. An actor with
    // bTravel clear is neither listed nor followed; other objects are followed, never listed. Empty when
    // there is no player, it is deleted, or the engine class cache has no Engine.Actor.
    std::vector<TravelObject> collectTravelData() const;

    // Every hit of the segment start → end (a box of half size `extent`; all zero is a line) against what
    // `traceFlags` selects: 0x01 pawns, 0x02 movers, 0x04 or 0x80 the level, 0x10 other actors when
    // 0x20 and 0x40 are clear, 0x20 projectile targets, 0x40 actors that block `source` (without one:
    // that block actors or players). The level comes first and the actors are looked for only up to 5
    // units past its hit. `levelFlags` goes to the level trace. Stably sorted by time.
    std::vector<TraceHit> multiLineCheck(const Vector& start, const Vector& end, const Vector& extent,
                                         UObject* source, uint32_t traceFlags, uint32_t levelFlags);

    // The first hit of multiLineCheck (level flags 0); true on a hit. `hit` is reset first: actor null,
    // location end, normal zero, time 1, item -1, texture null.
    virtual bool singleLineCheck(TraceHit& hit, const Vector& start, const Vector& end, const Vector& extent,
                                 UObject* source, uint32_t traceFlags);

    // Checks the segment against the level's BSP only; true when it is blocked, with the LevelInfo as
    // the hit actor, the node and its surface's texture.
    virtual bool traceLevel(TraceHit& hit, const Vector& start, const Vector& end, const Vector& extent,
                            uint32_t levelFlags);

    // Whether the line is clear of level geometry (actors are ignored); clear without a level.
    bool fastLineCheck(const Vector& start, const Vector& end) const;

    // Whether the box point ± extent is taken: by the level, or (with `checkActors`) by the first
    // colliding actor other than `source` and its owners. On success `hit` names it, at the point, time 0.
    bool pointCheck(TraceHit& hit, const Vector& point, const Vector& extent, UObject* source, bool checkActors);

    // Moves the actor by `delta` and turns it to `rotation`, stopping 2 units short of what blocks it,
    // carrying what stands on it, and sending Bump, Touch, UnTouch and the zone events. True when it
    // moved some part of the way; `hit` gets the blocking hit or stays fresh. `bTest` updates the zones
    // quietly and sends nothing; `bNoFail` neither shortens the move nor tests encroachment.
    bool moveActor(UObject* actor, const Vector& delta, const Rotator& rotation, TraceHit& hit, bool bTest,
                   bool bIgnorePawns, bool bIgnoreBases, bool bNoFail);
    // Whether something refuses to let the actor stand at `testLocation` (a mover first pushes what it
    // would overlap). With `touchPass` the overlapped actors are touched or told EncroachedBy.
    bool encroachCheck(UObject* actor, const Vector& testLocation, bool touchPass);
    // Looks for a free place for a box of half size `extent` near `location`, which it updates on success.
    bool findSpot(const Vector& extent, Vector& location, bool checkActors, bool quickFirst);
    // Puts the actor at `destination` (or a free spot near it): false when none is found or something
    // refuses encroachment. `bTest` keeps based actors and updates the zones quietly; `bNoCheck` skips
    // the encroachment test.
    bool farMoveActor(UObject* actor, const Vector& destination, bool bTest, bool bNoCheck);

    // Takes the actor out of play. False, and nothing done, for null, bStatic and bNoDelete actors; true
    // otherwise, also for an actor already destroyed.
    bool destroyActor(UObject* actor);

    // The zone actor of the zone the point lies in, the LevelInfo when it has none or no leaf is found. A
    // point on a plane is behind it. `leaf` and `zoneNumber`, when given, get the leaf and zone (−1 and 0
    // when none).
    UObject* pointZone(const Vector& point, int32_t* leaf = nullptr, uint8_t* zoneNumber = nullptr) const;
    int32_t pointLeaf(const Vector& point) const;
    // Recomputes the actor's Region from `point` and a pawn's FootRegion and HeadRegion from its Location,
    // sending ActorLeaving, ZoneChange, ActorEntered, FootZoneChange and HeadZoneChange unless quiet.
    void updateZones(UObject* actor, const Vector& point, bool quiet);

private:
    UObject* player_ = nullptr;
};

} // namespace hv
