/*
 * Recreates the actors carried over from the previous level and gives them their saved values. One
 * pass settles the target of each record and a second copies the values, because a reference may
 * name a record further down the list. Old references serve as keys, which byId maps to the new
 * actors. The records are used up by the call, with or without a pawn.
 */
#include "world/World.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "package/ObjectSystem.h"
#include "world/EngineClasses.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace hv {

namespace {

// Where the value goes in the target, or null when the target's class does not have the property or the
// element lies outside its property block.
uint8_t* destinationOf(UObject& target, const TravelValue& value) {
    const UProperty* property = value.property;
    if (property == nullptr || target.objectClass == nullptr)
        return nullptr;
    // The property's outer is the struct that declares it. In a class not derived from that struct
    // the same offset may belong to something else.
    const auto* owner = dynamic_cast<const UStruct*>(property->outer);
    if (owner == nullptr || !target.objectClass->isChildOf(owner))
        return nullptr;
    const int64_t size = property->elementSize();
    // The last test keeps the copy from reading past the end of the saved buffer.
    if (value.index < 0 || value.index >= property->arrayDim || property->offset < 0 || size <= 0 ||
        value.bytes.size() < static_cast<size_t>(size))
        return nullptr;
    // Offset 100, index 3 and size 8 give 124, so the block must hold at least 132 bytes.
    const uint64_t at = static_cast<uint64_t>(property->offset) + static_cast<uint64_t>(value.index * size);
    if (target.propertyBlock == nullptr || target.propertyBlockSize < 0 ||
        at + static_cast<uint64_t>(size) > static_cast<uint64_t>(target.propertyBlockSize))
        return nullptr;
    return target.propertyBlock + at;
}

} // namespace

std::vector<UObject*> World::spawnTravelActors(UObject* pawn) {
    const WorldRunScope run(*this);
    std::vector<UObject*> spawned;
    if (pawn == nullptr) {
        clearTravelActors();
        return spawned;
    }
    std::vector<std::pair<const TravelActorRecord*, UObject*>> targets;
    std::unordered_map<uint64_t, UObject*> byId;
    for (const TravelActorRecord& record : travelActors) {
        UObject* target = pawn;
        if (!record.isPlayer) {
            target = spawnActor(record.actorClass, pawn, Name(), actor::location(*pawn),
                                actor::rotation(*pawn), nullptr, true, nullptr);
            // The record drops out with its values, and references to its id find no entry in
            // byId.
            if (target == nullptr)
                continue;
            spawned.push_back(target);
        }
        byId[record.id] = target;
        targets.emplace_back(&record, target);
    }

    // A stored reference that names no record is only followed when it is an object still known here.
    const std::vector<UObject*>& objects = allObjects();
    const std::unordered_set<const UObject*> known(objects.begin(), objects.end());
    for (const auto& [record, target] : targets) {
        for (const TravelValue& value : record->values) {
            uint8_t* destination = destinationOf(*target, value);
            if (destination == nullptr)
                continue;
            // The property copies its own kind of value, strings with their memory included;
            // object references are redirected below instead.
            if (value.property->kind != PropertyKind::Object) {
                value.property->copyValue(destination, value.bytes.data());
                continue;
            }
            UObject* stored = nullptr;
            // The bytes hold a pointer from the previous level whose object may be gone. It is
            // only compared until `known` has it; isOf, which looks at the object, comes after
            // that test.
            std::memcpy(&stored, value.bytes.data(), sizeof stored);
            // A record's id becomes its new actor. An unmatched reference stays when it is a known
            // object that is no actor; a known actor without a record becomes null, as does an
            // unknown pointer.
            const auto found = byId.find(reinterpret_cast<uint64_t>(stored));
            if (found != byId.end())
                stored = found->second;
            else if (stored != nullptr &&
                     (!known.contains(stored) || actor::isOf(stored, engineClasses().actor)))
                stored = nullptr;
            std::memcpy(destination, &stored, sizeof stored);
        }
    }
    // `targets` points into the record list, so this has to wait until both loops are done.
    clearTravelActors();
    return spawned;
}

void World::clearTravelActors() {
    travelActors.clear();
}

} // namespace hv
