#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/Vector.h"

namespace hv {

class UObject;
class World;

// Up to 32 candidate navigation points in ascending key order. A new key goes before the entries that
// already hold it; when the list is full the last entry falls off, and a key above all 32 is dropped.
class NodeList {
public:
    static constexpr int capacity = 32;
    struct Entry {
        UObject* node = nullptr;
        int32_t key = 0;
    };

    void insert(UObject* node, int32_t key);

    // The route searches' candidate steps on this list of nodes near the pawn (the start list) and a
    // list of nodes near the point (the goal list); each leaves the pawn where it found it.

    // Adds the nodes within 800 units of the pawn and of the point (keys: squared distances), unless
    // the pawn already stands at its MoveTarget (start found) or a list is settled (goal found); with
    // `reset` every node's search marks are reset on the way.
    void collect(World& world, UObject& pawn, const Vector& point, NodeList& goals, bool reset, bool& startFound,
                 bool& goalFound);
    // Drops nodes from the front until one is seen from the pawn's eye and reachable; false when none is.
    // Its key becomes its distance; `touching` tells whether the pawn stands at it, else it is made an
    // end point at that distance.
    bool findAnchor(World& world, UObject& pawn, bool& touching);
    // Whether the point can be reached straight from the first node; on failure the list keeps only
    // that node.
    bool tryDirect(World& world, UObject& pawn, const Vector& point);
    // A later start node that shortens the way to the waypoint, when there is one the pawn can reach.
    void shortenRoute(World& world, UObject& pawn, UObject*& waypoint) const;
    void removeFirst();
    void truncate(int count);

    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Entry& operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }
    Entry& operator[](int i) { return entries_[static_cast<std::size_t>(i)]; }

private:
    std::array<Entry, capacity> entries_{};
    int count_ = 0;
};

} // namespace hv
