/*
 * Builds a level of any requested size directly in memory, without running a level build. A queue
 * of rectangles drives the construction: each one taken out yields a node with its wall, surface,
 * bound and two leaves, then queues its two halves. Nodes and surfaces are appended together, so
 * one index serves both.
 */
#pragma once

#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"

#include <deque>
#include <memory>
#include <vector>

namespace bench {

// A maze of `count` walls as a BSP tree: every node splits its rectangle in the middle, across its longer
// side, with a full-height wall that leaves a door at one end; the two halves are its children, in
// breadth-first order until `count` nodes exist. Leaves and render bounds as a level build makes them.
struct MazeLevel {
    std::vector<std::unique_ptr<hv::UTexture>> textures;
    hv::UModel model;
    hv::ULevel level;

    explicit MazeLevel(int count) {
        for (int t = 0; t < 8; ++t) {
            textures.push_back(std::make_unique<hv::UTexture>());
            hv::MipMap mip;
            mip.uSize = mip.vSize = 64;
            textures.back()->mips.push_back(mip);
        }
        // Surfaces refer to these by position: 0 is the x axis, 1 the y axis and 2 straight up.
        model.vectors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        model.zones.resize(64);
        struct Region {
            float x0, y0, x1, y1;
            int32_t parent;
            bool front;
        };
        const float size = 32768.0f, height = 192.0f;
        std::deque<Region> queue{{-size, -size, size, size, -1, false}};
        while (!queue.empty() && static_cast<int>(model.nodes.size()) < count) {
            const Region r = queue.front();
            queue.pop_front();
            const auto index = static_cast<int32_t>(model.nodes.size());
            // A square counts as wide, so the root is split at x = 0. Its halves are deeper than
            // wide and are split along y next.
            const bool alongY = r.x1 - r.x0 >= r.y1 - r.y0; // the wall runs along y at x = c
            const float c = alongY ? (r.x0 + r.x1) / 2 : (r.y0 + r.y1) / 2;
            const float a = alongY ? r.y0 : r.x0, b = alongY ? r.y1 : r.x1;
            // Even nodes leave the last fifth open, odd nodes the first fifth. The root's wall
            // runs from -32768 to 19660.8, and its door fills the rest up to 32768.
            const float door = a + (b - a) * (index % 2 == 0 ? 0.8f : 0.0f);
            const float from = index % 2 == 0 ? a : a + (b - a) * 0.2f, to = index % 2 == 0 ? door : b;
            // Points and vertices grow in step, four for each node, so this value is valid as an
            // index into both lists. Node 3 starts at 12.
            const auto first = static_cast<int32_t>(model.points.size());
            auto point = [&](float along, float z) {
                model.points.push_back(alongY ? hv::Vector{c, along, z} : hv::Vector{along, c, z});
                model.verts.push_back({static_cast<int32_t>(model.points.size() - 1), -1});
            };
            point(from, 0);
            point(to, 0);
            point(to, height);
            point(from, height);
            hv::BspSurf surf;
            surf.texture = textures[static_cast<size_t>(index % 8)].get();
            surf.polyFlags = index % 11 == 0 ? 0x100u : 0u;
            surf.basePoint = first;
            surf.normalVector = alongY ? 0 : 1;
            surf.textureUVector = alongY ? 1 : 0;
            surf.textureVVector = 2;
            model.surfs.push_back(surf);
            hv::BspNode node;
            node.plane = alongY ? hv::Plane{1, 0, 0, c} : hv::Plane{0, 1, 0, c};
            node.surf = index;
            node.firstVert = first;
            node.vertexCount = 4;
            node.zone = {1, 1};
            node.zoneMask = 2;
            node.back = node.front = -1;
            node.renderBound = static_cast<int32_t>(model.bounds.size());
            model.bounds.push_back({{r.x0, r.y0, 0}, {r.x1, r.y1, height}, 1});
            // Takes the indices of the two leaves that the resize below appends, so it has to be
            // read first. Node 3 gets leaves 6 and 7.
            node.leaf = {static_cast<int32_t>(model.leaves.size()),
                         static_cast<int32_t>(model.leaves.size() + 1)};
            model.leaves.resize(model.leaves.size() + 2);
            model.nodes.push_back(node);
            // A child's index is known only once its rectangle is taken from the queue, so the
            // link is set from the child's side. Children never reached leave the parent's -1 in
            // place.
            if (r.parent >= 0)
                (r.front ? model.nodes[static_cast<size_t>(r.parent)].front
                         : model.nodes[static_cast<size_t>(r.parent)].back) = index;
            // The plane's normal points towards larger coordinates, so the lower half is the back
            // child and the upper half the front one.
            if (alongY) {
                queue.push_back({r.x0, r.y0, c, r.y1, index, false});
                queue.push_back({c, r.y0, r.x1, r.y1, index, true});
            } else {
                queue.push_back({r.x0, r.y0, r.x1, c, index, false});
                queue.push_back({r.x0, c, r.x1, r.y1, index, true});
            }
        }
        for (hv::Leaf& leaf : model.leaves) {
            leaf.zone = 1;
            leaf.firstVolumetric = -1;
        }
        // Points into this same object, so a MazeLevel has to stay where it was constructed.
        level.model = &model;
    }
};

} // namespace bench
