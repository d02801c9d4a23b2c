/*
 * Answers which BSP nodes belong to a surface from lists kept in the world, built in one pass over
 * the nodes and reused until the model or its surface count changes. A returned reference holds
 * only until the next rebuild.
 */
#include "world/DecalNodeCache.h"

#include "package/resources/UModel.h"
#include "world/World.h"

namespace hv {

const std::vector<int32_t>& decalSurfaceNodes(World& world, UModel& model, int32_t surf) {
    std::vector<std::vector<int32_t>>& lists = world.decalNodeLists;
    if (world.decalModel != &model || lists.size() != model.surfs.size()) {
        world.decalModel = &model;
        lists.assign(model.surfs.size(), {});
        for (size_t i = 0; i < model.nodes.size(); ++i) {
            const int32_t s = model.nodes[i].surf;
            if (s >= 0 && static_cast<size_t>(s) < lists.size())
                lists[static_cast<size_t>(s)].push_back(static_cast<int32_t>(i));
        }
    }
    // Gives an out-of-range surface an empty list that outlives the call.
    static const std::vector<int32_t> none;
    if (surf < 0 || static_cast<size_t>(surf) >= lists.size())
        return none;
    return lists[static_cast<size_t>(surf)];
}

} // namespace hv
