#include "world/decals/DecalNodeCache.h"

#include "package/resources/UModel.h"
#include "world/World.h"

namespace hv {

namespace {

// Whether the surface's list no longer matches the model: a BSP rebuilt in the same model with as many
// surfaces leaves lists whose nodes are gone or belong to other surfaces now.
bool listIsStale(const UModel& model, const std::vector<int32_t>& list, int32_t surf) {
    for (const int32_t node : list)
        if (node < 0 || static_cast<size_t>(node) >= model.nodes.size() ||
            model.nodes[static_cast<size_t>(node)].surf != surf)
            return true;
    return false;
}

} // namespace

const std::vector<int32_t>& decalSurfaceNodes(World& world, UModel& model, int32_t surf) {
    std::vector<std::vector<int32_t>>& lists = world.decalNodeLists;
    const bool inRange = surf >= 0 && static_cast<size_t>(surf) < model.surfs.size();
    if (world.decalModel != &model || lists.size() != model.surfs.size() ||
        (inRange && listIsStale(model, lists[static_cast<size_t>(surf)], surf))) {
        world.decalModel = &model;
        lists.assign(model.surfs.size(), {});
        for (size_t i = 0; i < model.nodes.size(); ++i) {
            const int32_t s = model.nodes[i].surf;
            if (s >= 0 && static_cast<size_t>(s) < lists.size())
                lists[static_cast<size_t>(s)].push_back(static_cast<int32_t>(i));
        }
    }
    static const std::vector<int32_t> none;
    if (!inRange)
        return none;
    return lists[static_cast<size_t>(surf)];
}

} // namespace hv
