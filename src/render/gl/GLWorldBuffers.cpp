/*
 * Feeds world vertices to OpenGL and sets the blend state and texture bindings they are drawn
 * with. Changing geometry is appended to one streaming buffer, which starts over with fresh
 * storage when a list no longer fits; static geometry gets a vertex array and buffer of its own.
 * All of it shares one vertex layout. The draw calls bind their own vertex array but rely on the
 * caller for program, textures and blending.
 */
#include "render/gl/GLWorldProgram.h"

#include <algorithm>
#include <cstring>

namespace hv {

namespace {

constexpr GLsizei vertexStride = sizeof(WorldVertex);

struct Attribute {
    GLint components;
    size_t offset;
};

// Component count and byte offset of each attribute. They are packed without gaps: the last one
// starts at 56 and takes 12 bytes, which ends at the stride of 68.
constexpr Attribute worldAttributes[6] = {{3, 0}, {2, 12}, {2, 20}, {4, 28}, {3, 44}, {3, 56}};

struct BlendFactors {
    GLenum source;
    GLenum destination;
};

// Modes 2 to 5.
constexpr BlendFactors blendFactors[4] = {{GL_ONE, GL_ONE_MINUS_SRC_COLOR},
                                          {GL_DST_COLOR, GL_SRC_COLOR},
                                          {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
                                          {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}};

} // namespace

void setWorldVertexLayout() {
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, worldAttributes[i].components, GL_FLOAT, GL_FALSE, vertexStride,
                              reinterpret_cast<const void*>(worldAttributes[i].offset));
    }
}

void GLWorldProgram::blendMode(uint8_t mode) {
    if (mode <= BlendMode::Masked) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    } else if (mode <= BlendMode::Premultiplied) {
        // The table starts at Translucent, so its rows must keep the order of the mode numbers.
        const BlendFactors& factors = blendFactors[mode - BlendMode::Translucent];
        glEnable(GL_BLEND);
        glBlendFunc(factors.source, factors.destination);
        // Depth writes stay off until a mode up to Masked is set; a depth clear made before that
        // has no effect.
        glDepthMask(GL_FALSE);
    }
}

void GLWorldProgram::bindTexture(GLuint texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLWorldProgram::bindLightmap(GLuint texture) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Unit 0 is made active again because other code, such as the texture cache, binds to
    // whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
}

int32_t GLWorldProgram::streamVertices(const std::vector<WorldVertex>& vertices) {
    const uint64_t bytes = uint64_t{sizeof(WorldVertex)} * vertices.size();
    glBindVertexArray(streamArray_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    // A full buffer is replaced, not overwritten: re-specifying lets the driver hand out fresh storage
    // while the GPU still reads the old one.
    uint64_t newCapacity = 0;
    // The minimum of 4194304 bytes holds 61680 vertices of 68 bytes. After 61000 of them, another
    // 1000 would end at byte 4216000, so storage of the same size is specified anew and writing
    // restarts at 0.
    if (capacity_ < bytes)
        newCapacity = std::max(bytes, minimumStreamCapacity);
    else if (writePosition_ + bytes > capacity_)
        newCapacity = std::max({capacity_, bytes, minimumStreamCapacity});
    if (newCapacity != 0) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(newCapacity), nullptr, GL_STREAM_DRAW);
        capacity_ = newCapacity;
        writePosition_ = 0;
    }
    // A zero-length mapping is an error, so an empty list maps nothing.
    if (bytes != 0) {
        // Unsynchronized mapping does not wait for the GPU. That relies on this range not having
        // been used since the storage was last specified, which holds because writePosition_ only
        // grows in between.
        void* target = glMapBufferRange(
            GL_ARRAY_BUFFER, static_cast<GLintptr>(writePosition_), static_cast<GLsizeiptr>(bytes),
            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        if (target) {
            std::memcpy(target, vertices.data(), bytes);
            glUnmapBuffer(GL_ARRAY_BUFFER);
        }
    }
    // Exact, because the position moves by whole vertices and restarts at 0.
    auto first = static_cast<int32_t>(writePosition_ / sizeof(WorldVertex));
    writePosition_ += bytes;
    return first;
}

void GLWorldProgram::drawStreamed(const std::vector<WorldVertex>& vertices, GLenum mode) {
    if (vertices.empty())
        return;
    int32_t first = streamVertices(vertices);
    glDrawArrays(mode, first, static_cast<GLsizei>(vertices.size()));
}

void GLWorldProgram::uploadStreamed(const std::vector<WorldVertex>& vertices) {
    // Draw the ranges before streaming anything else: a later list may replace the storage this
    // index points into.
    streamedFirst_ = streamVertices(vertices);
}

void GLWorldProgram::drawStreamedRange(int first, int count) {
    // Static draws may have bound another vertex array since the upload.
    glBindVertexArray(streamArray_);
    glDrawArrays(GL_TRIANGLES, streamedFirst_ + first, count);
}

std::pair<GLuint, GLuint> GLWorldProgram::createStaticBuffer(const std::vector<WorldVertex>& vertices) {
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(WorldVertex) * vertices.size()),
                 vertices.data(), GL_STATIC_DRAW);
    // The attribute pointers record the buffer bound at this moment, so it must be bound first;
    // drawing then needs only the vertex array. The caller owns both names, as no member keeps
    // them.
    setWorldVertexLayout();
    return {vertexArray, buffer};
}

void GLWorldProgram::bindStaticBuffer(GLuint vertexArray) {
    glBindVertexArray(vertexArray);
}

void GLWorldProgram::drawStaticRange(GLuint vertexArray, int first, int count) {
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, first, count);
}

void GLWorldProgram::drawStaticRanges(GLuint vertexArray, const int* firsts, const int* counts, int n) {
    glBindVertexArray(vertexArray);
    if (n == 1)
        glDrawArrays(GL_TRIANGLES, firsts[0], counts[0]);
    else
        glMultiDrawArrays(GL_TRIANGLES, firsts, counts, n);
}

} // namespace hv
