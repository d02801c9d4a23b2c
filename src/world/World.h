#pragma once

#include "world/TravelData.h"

#include <string>
#include <vector>

namespace hv {

class UObject;

// The running level. For now it holds only its player pawn and answers the travel walks; the actor
// list, the collision hash and the tick come with the world simulation.
class World {
public:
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

private:
    UObject* player_ = nullptr;
};

} // namespace hv
