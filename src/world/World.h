#pragma once

#include "core/Name.h"
#include "core/Vector.h"
#include "world/collision/CollisionHash.h"
#include "world/travel/TravelData.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hv {

class UClass;
class UModel;
class UObject;
class ULevel;
class UTexture;
struct PointZoneMemo;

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

// The running level: its level, LevelInfo, actor list and collision hash, its player pawn, actor spawn,
// destroy and clean-up, the zones of points and actors, its line and box checks, actor movement and the
// travel walks. Actors and objects belong to the object system; the world owns only its containers.
class World {
public:
    World();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // What the previous level hands over, copied into the level's travel list by the next map load when
    // hasTravelInfo is set. The game host fills it.
    std::vector<std::pair<std::string, std::string>> travelInfo;
    bool hasTravelInfo = false;
    // The level object of the loaded map; null until a map is loaded.
    ULevel* level = nullptr;
    // The LevelInfo actor, entry 0 of the actor list: it stands for the level geometry and for space
    // without a zone actor. While it is null the world holds no map and the tick does nothing.
    UObject* levelInfo = nullptr;
    // The GameInfo actor (LevelInfo.Game).
    UObject* gameInfo = nullptr;
    // The viewport object that owns the player pawn, made by the first login.
    UObject* viewport = nullptr;
    // The actors in tick order. Entries 0 and 1 keep their places even when null; a destroyed actor's
    // entry is null until the next clean-up removes it.
    std::vector<UObject*> actors;
    // The colliding actors by place.
    CollisionHash collisionHash;

    // The model decalNodeLists was built for, and per BSP surface of it the indices of its nodes.
    UModel* decalModel = nullptr;
    std::vector<std::vector<int32_t>> decalNodeLists;
    // Each attached decal actor's squares, in the order they were made; the renderer draws them.
    std::unordered_map<const UObject*, std::vector<DecalPolygon>> decalAttachments;

    // Raised on every change of the actor list: spawn, destroy, clean-up, map load.
    uint64_t actorListVersion = 0;
    // Level time in seconds (mirrored into LevelInfo.TimeSeconds by the tick).
    float timeSeconds = 0.0f;
    // Scaled frame time too short to tick yet.
    float pendingDelta = 0.0f;
    // The map URL given to the map load.
    std::string url;
    // A travel the player asked for: its URL, type (-1 none), whether one is pending and whether the
    // inventory goes along. Recorded only; leaving the level is the host's.
    std::string travelURL;
    int32_t travelType = -1;
    bool travelPending = false;
    bool travelItems = false;
    // Actors carried over from the previous level, for the player's login. The game host fills it.
    std::vector<TravelActorRecord> travelActors;
    // LevelInfo.Pauser was set when the current tick began.
    bool paused = false;
    // Actors destroyed since the last clean-up, in order of destruction.
    bool hasDestroyed = false;
    std::vector<UObject*> destroyed;
    // 0 or 1, toggled after every tick: an actor whose bTicked equals it has been ticked this tick.
    int32_t tickParity = 0;
    // Where in actors the tick starts (past the static actors).
    uint64_t firstTickedIndex = 0;
    // Set while the tick walks the actors; actors spawned meanwhile go to deferred.
    bool inTick = false;
    std::vector<UObject*> deferred;
    // The length of the global object list right after the last map load: the clean-up scans the objects
    // from there on (and the actors).
    uint64_t objectWatermark = 0;
    // The game host's hook around the player's input: (player pawn, delta) before PlayerInput and
    // (player pawn, -1) after PlayerTick. Empty unless the host installs one.
    std::function<void(UObject*, float)> inputHook;
    // The local wall-clock time the tick stores in the LevelInfo; empty reads the system's. Tests set it.
    std::function<std::tm()> localTime;
    // The cached live actors and the actor list version and deletion generation it was built at.
    std::shared_ptr<const std::vector<UObject*>> liveSnapshot;
    uint64_t snapshotVersion = 0;
    uint64_t snapshotGeneration = 0;

    // The player pawn; null when the world has none.
    UObject* player() const { return player_; }
    void setPlayer(UObject* pawn) { player_ = pawn; }

    // The live actors (non-null, not deleted) in list order. The same vector comes back while neither the
    // actor list nor the deletion generation changed; a rebuild leaves the vectors handed out before as
    // they are.
    std::shared_ptr<const std::vector<UObject*>> liveActors();
    // Whether the tick passes the actor by: bStasis set, not rendered for 5 s, not moving (or
    // bForceStasis), and its zone unseen for 5 s or the player more than 1200 units away.
    bool isInStasis(const UObject& actor) const;
    // The live player's view: Location, Rotation and FovAngle, then location and rotation as its
    // PlayerCalcView event leaves them. False without a live player.
    bool playerCalcView(Vector& location, Rotator& rotation, float& fieldOfView);
    // Forgets the destroyed actors: the AI event manager told of each, every reference to a deleted
    // object cleared in the live actors and in the objects made since the last map load, the null entries
    // from index 2 on removed.
    void cleanupDestroyed();
    // cleanupDestroyed when an actor was destroyed since the last one.
    void cleanupIfDestroyed();

    // Advances the level by one frame of `frameSeconds`: the level clock, the actors (owners before what
    // they own, each at most once), the AI event manager, then the clean-up of the destroyed actors.
    // Frames shorter than 5 ms are pooled until they add up.
    void tick(float frameSeconds);
    // One actor's tick of `deltaSeconds`. False only when it was put off because its owner has not
    // ticked yet (the actor then waits in `deferred`).
    bool tickActor(UObject* actor, float deltaSeconds);

    // Fills this fresh world with the map of the URL and brings it to its first tick: the pending stored
    // level of that map or else the map package, the level's actors adopted, the mission's conversations
    // bound, the GameInfo spawned, begin play for a level that has not begun it, the tick order and the
    // player's login with the actors carried over. False, with the reason on standard error, when there is
    // no map or level, no LevelInfo (silently) or no pawn from the login; the world is then left partly
    // filled. True without a login when there is no GameInfo or player class.
    bool loadMap(const std::string& urlText);
    // Makes the level's mission conversations ready and remembers the mission for the actors' rebinding.
    void bindMissionConversations();
    // For a level restored from a save: the level clock back at the stored time, then ConBindEvents on each
    // live actor of the list as it stands (actors spawned meanwhile are not visited).
    void sendConBindEvents();

    // A new actor of the class in play at `location` (moved to a free spot when it collides with the
    // world), its begin-play events sent. Null when the class may not be spawned, there is no room, or
    // the actor did not survive its events. A template of the class or a subclass gives the values.
    UObject* spawnActor(UClass* cls, UObject* owner, Name tag, const Vector& location, const Rotator& rotation,
                        UObject* templateActor, bool bNoCollisionFail, UObject* instigator);
    // Takes the actor out of play: unbased, untouched, its children ownerless, its entry nulled, flagged
    // deleted and queued for the clean-up, with EndState, Destroyed and LostChild sent. False for null,
    // bStatic and bNoDelete actors; true for one already destroyed.
    bool destroyActor(UObject* actor);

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
    // Brings the carried-over actors into the level for the pawn just logged in: the player's record gives
    // its values to the pawn, every other record spawns an actor of its class owned by the pawn at the
    // pawn's place (a record whose spawn fails is dropped). References to a record's id then name its
    // actor; other references to actors, or to objects this process does not know, are cleared. Ends
    // with clearTravelActors. The spawned actors in record order.
    std::vector<UObject*> spawnTravelActors(UObject* pawn);
    // Releases the carried-over actors' values and empties the list.
    void clearTravelActors();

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

    // Lays the decal actor's texture square on the level surface `distance` units behind it (along its
    // rotation) into decalAttachments and, for a MultiDecalLevel above 0 (capped at 4 and written back), on
    // the neighbouring surfaces its grid of probes finds. A zero orientation turns the square at random.
    // False, with no square recorded, when no surface that takes decals is found; the level is still capped
    // and the random draws still made.
    bool attachDecal(UObject* decal, float distance, const Vector& orientation);
    // Forgets the decal's squares (nothing when it has none).
    void detachDecal(const UObject* decal);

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

    // The zone actor of the zone the point lies in, the LevelInfo when it has none or no leaf is found. A
    // point on a plane is behind it. `leaf` and `zoneNumber`, when given, get the leaf and zone (−1 and 0
    // when none).
    UObject* pointZone(const Vector& point, int32_t* leaf = nullptr, uint8_t* zoneNumber = nullptr) const;
    int32_t pointLeaf(const Vector& point) const;
    // While on, pointZone remembers its answers by point, for a run that holds the level's model and
    // LevelInfo still (as the navigation builder does) and asks about the same points again and again.
    // Turning it on or off forgets what was remembered; a lookup under another model or LevelInfo does too.
    void rememberPointZones(bool on);
    // Recomputes the actor's Region from `point` and a pawn's FootRegion and HeadRegion from its Location,
    // sending ActorLeaving, ZoneChange, ActorEntered, FootZoneChange and HeadZoneChange unless quiet.
    void updateZones(UObject* actor, const Vector& point, bool quiet);

private:
    UObject* walkToZone(const Vector& point, int32_t& leaf, uint8_t& zoneNumber) const;

    UObject* player_ = nullptr;
    mutable std::unique_ptr<PointZoneMemo> zoneMemo_;
};

} // namespace hv
