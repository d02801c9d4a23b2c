#include "geometry/ModelRepair.h"

#include "geometry/BspModel.h"

#include <cstdint>
#include <vector>

namespace hv {

namespace {

constexpr int32_t none = -1;
constexpr uint8_t zoneCount = 64;
// A leaf hull ends in −1 and the six words of the cell's box.
constexpr size_t hullBoxWords = 6;

template <typename T> bool inRange(int64_t index, const std::vector<T>& array) {
    return index >= 0 && static_cast<uint64_t>(index) < array.size();
}

// Collects the first problem; later ones are repaired without a word.
class Repair {
public:
    explicit Repair(BspModel& model) : model(model) {}

    void note(std::string problem) {
        if (first.empty())
            first = std::move(problem);
    }

    // Sets `index` to −1, noting it, when it is neither −1 nor valid.
    void dropIndex(int32_t& index, bool valid, const std::string& what) {
        if (index == none || valid)
            return;
        note(what + " " + std::to_string(index) + " out of range");
        index = none;
    }

    BspModel& model;
    std::string first;
};

std::string nodeText(size_t i) {
    return "node " + std::to_string(i);
}

// The links: each in range, and together a tree from node 0 in which every node is reached once.
void repairLinks(Repair& repair) {
    std::vector<BspNode>& nodes = repair.model.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (int32_t* link : {&nodes[i].back, &nodes[i].front, &nodes[i].nextCoplanar})
            repair.dropIndex(*link, inRange(*link, nodes), nodeText(i) + " link");
    }
    if (nodes.empty())
        return;
    // Every node is pushed at most once, so the walk ends after at most nodes.size() steps.
    std::vector<bool> reached(nodes.size(), false);
    std::vector<size_t> pending{0};
    reached[0] = true;
    while (!pending.empty()) {
        size_t i = pending.back();
        pending.pop_back();
        for (int32_t* link : {&nodes[i].back, &nodes[i].front, &nodes[i].nextCoplanar}) {
            if (*link == none)
                continue;
            size_t target = static_cast<size_t>(*link);
            if (reached[target]) {
                repair.note(nodeText(i) + " links to node " + std::to_string(target) + " a second time");
                *link = none;
                continue;
            }
            reached[target] = true;
            pending.push_back(target);
        }
    }
}

bool polygonInRange(const BspModel& model, const BspNode& node) {
    int64_t first = node.firstVert;
    if (first < 0 || static_cast<uint64_t>(first) + node.vertexCount > model.verts.size())
        return false;
    for (int64_t k = first; k < first + node.vertexCount; ++k) {
        if (!inRange(model.verts[static_cast<size_t>(k)].pointIndex, model.points))
            return false;
    }
    if (!inRange(node.surf, model.surfs))
        return false;
    const BspSurf& surf = model.surfs[static_cast<size_t>(node.surf)];
    return inRange(surf.basePoint, model.points) && inRange(surf.normalVector, model.vectors) &&
           inRange(surf.textureUVector, model.vectors) && inRange(surf.textureVVector, model.vectors);
}

// A hull record from `start`: plane indices, then −1, then the six words of its box, all inside the array.
bool hullInRange(const std::vector<int32_t>& hulls, int32_t start) {
    if (!inRange(start, hulls))
        return false;
    for (size_t i = static_cast<size_t>(start); i < hulls.size(); ++i) {
        if (hulls[i] == none)
            return hulls.size() - i - 1 >= hullBoxWords;
    }
    return false;
}

// The number of lights of a null-terminated run from `start`, or -1 when the run does not end in the array.
int64_t lightRunLength(const std::vector<UObject*>& lights, int32_t start) {
    if (!inRange(start, lights))
        return -1;
    for (size_t i = static_cast<size_t>(start); i < lights.size(); ++i) {
        if (lights[i] == nullptr)
            return static_cast<int64_t>(i - static_cast<size_t>(start));
    }
    return -1;
}

// A default 0 over an empty array means "never built", not a bad index.
template <typename T> bool indexOrUnbuilt(int32_t index, const std::vector<T>& array) {
    return inRange(index, array) || (index == 0 && array.empty());
}

void repairNodes(Repair& repair) {
    BspModel& model = repair.model;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        BspNode& node = model.nodes[i];
        const std::string name = nodeText(i);
        if (node.vertexCount != 0 && !polygonInRange(model, node)) {
            repair.note(name + " polygon indexes outside the model");
            node.vertexCount = 0;
        }
        for (uint8_t& zone : node.zone) {
            if (zone >= zoneCount) {
                repair.note(name + " zone " + std::to_string(zone) + " out of range");
                zone = 0;
            }
        }
        for (int32_t& leaf : node.leaf)
            repair.dropIndex(leaf, indexOrUnbuilt(leaf, model.leaves), name + " leaf");
        repair.dropIndex(node.collisionBound,
                         (node.collisionBound == 0 && model.leafHulls.empty()) ||
                             hullInRange(model.leafHulls, node.collisionBound),
                         name + " leaf hull");
        repair.dropIndex(node.renderBound, indexOrUnbuilt(node.renderBound, model.bounds), name + " bound");
    }
}

void repairLightMaps(Repair& repair) {
    BspModel& model = repair.model;
    for (size_t i = 0; i < model.surfs.size(); ++i) {
        int32_t& lightMap = model.surfs[i].lightMap;
        repair.dropIndex(lightMap, inRange(lightMap, model.lightMaps),
                         "surf " + std::to_string(i) + " lightmap");
    }
    for (size_t i = 0; i < model.lightMaps.size(); ++i) {
        LightMapIndex& lightMap = model.lightMaps[i];
        if (lightMap.firstLight == none)
            continue;
        const std::string name = "lightmap " + std::to_string(i);
        int64_t lightCount = lightRunLength(model.lights, lightMap.firstLight);
        if (lightCount < 0) {
            repair.dropIndex(lightMap.firstLight, false, name + " light run");
            continue;
        }
        // One bitmap per light: samplesV rows of one bit per sample, rounded up to whole bytes.
        int64_t u = lightMap.samplesU;
        int64_t v = lightMap.samplesV;
        int64_t offset = lightMap.bitsOffset;
        bool fits =
            u >= 0 && v >= 0 && offset >= 0 && static_cast<uint64_t>(offset) <= model.lightBits.size();
        if (fits) {
            // Divided rather than multiplied, so that no run can overflow the product.
            uint64_t bitmapSize = static_cast<uint64_t>(v) * static_cast<uint64_t>((u + 7) / 8);
            uint64_t left = model.lightBits.size() - static_cast<uint64_t>(offset);
            fits = bitmapSize == 0 || static_cast<uint64_t>(lightCount) <= left / bitmapSize;
        }
        if (!fits) {
            repair.note(name + " bitmaps overrun the light bits");
            lightMap.firstLight = none;
        }
    }
}

void repairLeaves(Repair& repair) {
    BspModel& model = repair.model;
    for (size_t i = 0; i < model.leaves.size(); ++i) {
        Leaf& leaf = model.leaves[i];
        const std::string name = "leaf " + std::to_string(i);
        if (leaf.zone < 0 || leaf.zone >= zoneCount) {
            repair.note(name + " zone " + std::to_string(leaf.zone) + " out of range");
            leaf.zone = 0;
        }
        repair.dropIndex(leaf.firstPermeating, lightRunLength(model.lights, leaf.firstPermeating) >= 0,
                         name + " permeating light run");
        repair.dropIndex(leaf.firstVolumetric, lightRunLength(model.lights, leaf.firstVolumetric) >= 0,
                         name + " volumetric light run");
    }
}

} // namespace

std::string repairModel(BspModel& model) {
    Repair repair(model);
    repairLinks(repair);
    repairNodes(repair);
    repairLightMaps(repair);
    repairLeaves(repair);
    return repair.first;
}

} // namespace hv
