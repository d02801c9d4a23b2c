/*
 * Keeps what a renderer would hand to the GPU in plain maps and vectors, so a test can inspect it
 * afterwards. Buffer, framebuffer and deletion calls go through log() into the shared call list,
 * while texture creations and updates are noted in their own lists. The pixel and size maps share
 * their keys and are filled and erased together, because an update needs the size to find its
 * rows.
 */
#include "support/RecordingRenderDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hv::test {

std::vector<std::string> RecordingRenderDevice::callNames() const {
    std::vector<std::string> names;
    for (const Call& call : calls)
        names.push_back(call.name);
    return names;
}

bool RecordingRenderDevice::isDefaultFramebuffer() {
    log("isDefaultFramebuffer");
    return defaultFramebuffer;
}

void RecordingRenderDevice::readPixels(int width, int height, uint8_t* rgba) {
    log("readPixels", width, height);
    // Checked before the casts below, which would turn a negative size into a huge byte count.
    if (width <= 0 || height <= 0)
        return;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Only an exact match is copied: a 2 by 2 read needs framePixels to hold 16 bytes.
    if (framePixels.size() == bytes)
        std::memcpy(rgba, framePixels.data(), bytes);
    else
        std::memset(rgba, 0, bytes);
}

StaticBufferHandle RecordingRenderDevice::createStaticBuffer(const std::vector<WorldVertex>& vertices) {
    const StaticBufferHandle handle = nextBuffer_++;
    log("createStaticBuffer", handle, static_cast<double>(vertices.size()));
    staticBuffers[handle] = vertices;
    return handle;
}

void RecordingRenderDevice::deleteStaticBuffer(StaticBufferHandle handle) {
    log("deleteStaticBuffer", handle);
    staticBuffers.erase(handle);
}

uint32_t RecordingRenderDevice::createTexture(int size, const uint8_t* rgba) {
    const uint32_t name = nextName_++;
    const size_t bytes = static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
    textures[name].assign(rgba, rgba + bytes);
    sizes[name] = size;
    created.push_back(name);
    return name;
}

void RecordingRenderDevice::updateTexture(uint32_t texture, int x, int y, int width, int height,
                                          const uint8_t* rgba) {
    const auto found = textures.find(texture);
    if (found == textures.end()) {
        ADD_FAILURE() << "update of unknown texture " << texture;
        return;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // Recorded with the rectangle and pixels as passed, before the loop clips them.
    updates.push_back({texture, x, y, width, height, std::vector<uint8_t>(rgba, rgba + bytes)});
    const int size = sizes[texture];
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const int px = x + col, py = y + row;
            if (px < 0 || py < 0 || px >= size || py >= size)
                continue;
            // In a texture of size 4, px 1 and py 2 give byte (2 * 4 + 1) * 4 = 36.
            std::memcpy(found->second.data() + (static_cast<size_t>(py) * static_cast<size_t>(size) + px) * 4,
                        rgba + (static_cast<size_t>(row) * static_cast<size_t>(width) + col) * 4, 4);
        }
}

void RecordingRenderDevice::deleteTextures(const std::vector<uint32_t>& names) {
    log("deleteTextures", names.size());
    for (uint32_t name : names) {
        // Noted even for a name that is not live, so a double deletion shows up as a repeated
        // entry.
        deleted.push_back(name);
        textures.erase(name);
        sizes.erase(name);
    }
}

} // namespace hv::test
