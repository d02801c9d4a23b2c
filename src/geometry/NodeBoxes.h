#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;

// The boxes of a model's node polygons, for nearest-point searches that skip a polygon lying farther than
// the best distance so far. Each box is made when asked for and made again when its node's vertex run has
// moved or changed length; CSG steps only append vertices and points, so a run that kept both holds the
// same corners. Lives for one step, or for a run of steps on a level whose pools only grow between them.
class NodeBoxes {
public:
    // A new step begins: chain boxes are made again, since the tree's cleanup between steps may unlink
    // the end node a box was grown to (node boxes stay, bound to their vertex runs).
    void newStep() { ++step_; }

    // The box of node `index`'s corners (those a search would consider) into `low`, `high`; false when
    // it has none, or one of them is not finite (such a polygon is never skipped).
    bool boxOf(const BspModel& model, int32_t index, Vector& low, Vector& high);

    // The box of every surface base point and corner of the coplanar chain from node `head` on; false as
    // boxOf. A step adds nodes only at a chain's end and corners only to its newest node, so the box grows
    // with what was added since it was last asked for; nodes dropped from a chain leave it larger than
    // needed, which costs nothing but a skip.
    bool chainBoxOf(const BspModel& model, int32_t head, Vector& low, Vector& high);

private:
    struct Box3 {
        bool any = false;
        bool finite = true;
        Vector low;
        Vector high;
        void add(const Vector& v);
    };
    struct Chain {
        uint32_t step = 0;
        int32_t last = -1; // the chain's end when the box was last grown
        int32_t lastFirstVert = -1;
        int32_t lastCount = 0;
        Box3 box;
    };
    // Adds the base point of node n's surface and its corners from `fromCorner` on.
    static void addNode(const BspModel& model, int32_t n, int32_t fromCorner, bool withBase, Box3& box);

    struct Entry {
        int32_t firstVert = -1;
        int32_t vertexCount = -1;
        bool usable = false;
        Vector low;
        Vector high;
    };
    std::vector<Entry> entries_;
    std::vector<Chain> chains_;
    uint32_t step_ = 0;
};

} // namespace hv
