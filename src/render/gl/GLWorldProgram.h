#pragma once

#include "core/Vector.h"
#include "package/resources/RenderDeviceTypes.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace hv {

// Applies the WorldVertex layout to the bound vertex array and array buffer: attributes 0 to 5, floats,
// stride 68.
void setWorldVertexLayout();

// The pair of world programs, index 0 plain and index 1 alpha-testing, with a cache of every uniform the
// device sets: a setter uploads only to the current (bound) program and marks the other dirty, and flags()
// brings the other up to date once, when it switches to it. Also owns the streaming vertex buffer and makes
// the static ones. Needs a current OpenGL 3.3 context for its whole life.
class GLWorldProgram {
public:
    // Builds both programs; program 1 is current and bound afterwards. Throws "shader compile failed: " or
    // "shader link failed: " with the driver's log.
    GLWorldProgram();
    ~GLWorldProgram();
    GLWorldProgram(const GLWorldProgram&) = delete;
    GLWorldProgram& operator=(const GLWorldProgram&) = delete;

    // The uniform cache.
    void use();
    void viewProjection(const float m[16]);
    // ShaderFlags; the AlphaTest bit selects program 1.
    void flags(uint32_t f);
    // Outside the cache: set in both programs at once.
    void lightmapOptions(bool smooth, float detailDistance);
    void pan(float panU, float panV);
    void scale(float scaleU, float scaleV);
    void tint(float r, float g, float b, float a);
    void eye(const Vector& location, const Vector& forward);
    void dynamicLights(const std::vector<DeviceLight>& lights);
    // The count is clamped to 0..8 (0 for null planes); the first planes are kept.
    void clipPlanes(const float* planes, int count);
    void occlusion(float value);

    // Blending and depth writes of a BlendMode; values above 5 change nothing.
    void blendMode(uint8_t mode);
    void bindTexture(GLuint texture);
    void bindLightmap(GLuint texture);

    // Streams the vertices and draws them with `mode`; an empty list draws nothing.
    void drawStreamed(const std::vector<WorldVertex>& vertices, GLenum mode);
    void uploadStreamed(const std::vector<WorldVertex>& vertices);
    // Triangles from vertex `first` of the last uploadStreamed list.
    void drawStreamedRange(int first, int count);
    // A new vertex array and vertex buffer holding the vertices; the vertex array stays bound.
    std::pair<GLuint, GLuint> createStaticBuffer(const std::vector<WorldVertex>& vertices);
    void bindStaticBuffer(GLuint vertexArray);
    void drawStaticRange(GLuint vertexArray, int first, int count);
    // One ordinary draw for n = 1, one multi-draw otherwise.
    void drawStaticRanges(GLuint vertexArray, const int* firsts, const int* counts, int n);

    // For tests and the device: the current program's index and name, the streaming buffer's state.
    int current() const { return current_; }
    GLuint program(int index) const { return programs_[index]; }
    bool dirty(int index) const { return dirty_[index] != 0; }
    uint64_t streamCapacity() const { return capacity_; }
    uint64_t streamWritePosition() const { return writePosition_; }
    int32_t streamedFirst() const { return streamedFirst_; }

    static constexpr uint64_t minimumStreamCapacity = 4u << 20;

private:
    enum Uniform {
        ViewProj,
        Flags,
        Pan,
        Scale,
        Tint,
        LightCount,
        LightPosition,
        LightColor,
        LightDirection,
        Eye,
        Forward,
        ClipPlanes,
        ClipCount,
        Occlusion,
        UniformCount
    };

    void build(int index);
    void releasePrograms();
    void makeCurrent(int index);
    void uploadAll();
    void upload(Uniform uniform);
    GLint location(Uniform uniform) const { return locations_[current_][uniform]; }
    void markOtherDirty() { dirty_[1 - current_] = 1; }
    // Appends the vertices to the streaming buffer; returns the first vertex's index in it.
    int32_t streamVertices(const std::vector<WorldVertex>& vertices);

    std::array<GLuint, 2> programs_{};
    std::array<std::array<GLint, UniformCount>, 2> locations_{};
    std::array<uint8_t, 2> dirty_{};
    int32_t current_ = 0;

    float viewProj_[16]{};
    uint32_t flags_ = 0;
    float pan_[2]{0, 0};
    float scale_[2]{1, 1};
    float tint_[4]{1, 1, 1, 1};
    int32_t lightCount_ = 0;
    float lightPositions_[8][4]{};
    float lightColors_[8][4]{};
    float lightDirections_[8][4]{};
    float eye_[3]{};
    float forward_[3]{};
    float clipPlanes_[8][4]{};
    int32_t clipCount_ = 0;
    float occlusion_ = 0.0f;

    GLuint streamArray_ = 0;
    GLuint streamBuffer_ = 0;
    uint64_t capacity_ = 0;
    uint64_t writePosition_ = 0;
    int32_t streamedFirst_ = 0;
};

} // namespace hv
