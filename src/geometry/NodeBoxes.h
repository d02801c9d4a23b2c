#pragma once

#include "core/Vector.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hv {

struct BspModel;

// A box of points that only grows. A box that met a coordinate that is not finite, or a point or corner
// it could not read yet, is never used to pass over what it holds.
struct PointBox {
    bool any = false;
    bool usable = true;
    Vector low;
    Vector high;

    void add(const Vector& v);
    void add(const PointBox& other);
};

// The members of one coplanar chain in chain order, each with a box, and the box of every aligned run of
// 2^level members, so that a nearest-point search passes over a run of far members with one test and still
// visits the others in chain order. A member's box holds its surface base point and corners, less the
// points an earlier member holds: a search reaches a point first at its earliest member, where it is
// taken or found too far, and meeting it again later changes nothing. (The pieces of a large face often
// share one corner and always share the base point; kept in every box, these would stretch each box
// across the face.)
class ChainRuns {
public:
    size_t levels() const { return runs_.size(); }
    size_t runCount(size_t level) const { return runs_[level].size(); }
    const PointBox& run(size_t level, size_t index) const { return runs_[level][index]; }
    int32_t member(size_t index) const { return members_[index]; }

private:
    friend class NodeBoxes;
    void append(int32_t node, const PointBox& box);
    // Grows the box of member `index` and of every run holding it.
    void grow(size_t index, const PointBox& box);

    std::vector<int32_t> members_;
    std::vector<std::vector<PointBox>> runs_; // runs_[level][i] holds members [i << level, (i + 1) << level)
    int32_t lastFirstVert_ = -1;              // the last member's vertex run and corners taken so far
    int32_t lastCount_ = 0;
    // The points of every member but the last, whose corners may still change while it is being added.
    std::unordered_set<int32_t> held_;
};

// The boxes of a model's node polygons, for nearest-point searches that skip a polygon lying farther than
// the best distance so far. Each box is made when asked for and made again when its node's vertex run has
// moved or changed length; CSG steps only append vertices and points, so a run that kept both holds the
// same corners. Lives for one step, or for a run of steps on a level whose pools only grow between them.
class NodeBoxes {
public:
    // A new step begins: the chains are read again, since the tree's cleanup between steps may unlink or
    // empty their members unannounced (node boxes stay, bound to their vertex runs).
    void newStep();

    // The box of node `index`'s corners (those a search would consider) into `low`, `high`; false when
    // it has none, or one of them is not finite (such a polygon is never skipped).
    bool boxOf(const BspModel& model, int32_t index, Vector& low, Vector& high);

    // The runs of the coplanar chain from node `head` (a node of the model) on. A step adds nodes only at
    // a chain's end and corners only to its newest node, so the runs grow with what was added since they
    // were last asked for; the newest node dropping corners leaves its box larger than needed, which costs
    // nothing but a visit. Any other node that loses its polygon must be told through forgetPolygonOf.
    const ChainRuns& chainRunsOf(const BspModel& model, int32_t head);

    // Nodes from `count` on were dropped from the model (and from the end of their chains); their indices
    // may be given to new nodes.
    void forgetNodesFrom(size_t count);

    // The last node of the coplanar chain that node `index` (a node of the model) is in, from `index`
    // on. Remembered for the next call, which walks on from there: a step appends to a chain only at its
    // end, and the ends are forgotten with the nodes dropped.
    int32_t chainEndFrom(const BspModel& model, int32_t index);

    // Node `index` lost its polygon: a later member of its chain may now be the first to hold one of its
    // corners.
    void forgetPolygonOf(int32_t index);

private:
    // Adds the base point of node n's surface (when `withBase`) and its corners from `fromCorner` on,
    // leaving out those in `held` when given.
    static void addNode(const BspModel& model, int32_t n, int32_t fromCorner, bool withBase, PointBox& box,
                        const std::unordered_set<int32_t>* held);
    void appendMember(const BspModel& model, int32_t head, ChainRuns& chain, int32_t node);
    // Drops the runs of the chain that node `index` was read into.
    void forgetChainOf(size_t index);

    struct Entry {
        int32_t firstVert = -1;
        int32_t vertexCount = -1;
        bool usable = false;
        Vector low;
        Vector high;
    };
    std::vector<Entry> entries_;
    std::unordered_map<int32_t, ChainRuns> chains_; // by head node
    std::vector<int32_t> chainOf_; // by member node: the head whose runs hold it, −1, or sharedChain
    static constexpr int32_t sharedChain = -2;       // held by two chains' runs (a damaged model)
    std::unordered_map<int32_t, int32_t> chainEnds_; // by node: the end its chain had at the last call
};

} // namespace hv
