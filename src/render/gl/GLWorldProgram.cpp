/*
 * Keeps two variants of one shader program in step with a single set of cached uniform values.
 * Each setter stores its value, marks the other program dirty and uploads to the current one.
 * flags() picks the program and, through makeCurrent, sends it the whole cache if it is dirty.
 * Uploads go to whatever program is bound, so after other code has bound its own, use() must come
 * before any setter.
 */
#include "render/gl/GLWorldProgram.h"

#include "render/gl/GLShaders.h"
#include "render/gl/WorldShaderSources.h"

#include <algorithm>
#include <cstring>

namespace hv {

namespace {

// In the order of the Uniform enum, which indexes this table; a new uniform needs its place in
// both, and a case in upload().
const char* const uniformNames[] = {
    "uViewProj",   "uFlags",          "uPan", "uScale",   "uTint",       "uLightCount", "uLightPosition",
    "uLightColor", "uLightDirection", "uEye", "uForward", "uClipPlanes", "uClipCount",  "uOcclusion"};

// Indexed by program number. GLSL wants the version line ahead of any other directive, so the
// define follows it.
const char* const fragmentPrefixes[2] = {"#version 330 core\n", "#version 330 core\n#define ALPHA_TEST\n"};

constexpr float defaultDetailDistance = 380.0f;

} // namespace

GLWorldProgram::GLWorldProgram() {
    // OpenGL silently ignores uploads to location -1, whereas 0 can be a real uniform.
    for (auto& perProgram : locations_)
        perProgram.fill(-1);
    try {
        build(0);
        build(1);
    } catch (...) {
        // The destructor does not run when a constructor throws, so a first program already built
        // is deleted here.
        releasePrograms();
        throw;
    }
    glGenVertexArrays(1, &streamArray_);
    glGenBuffers(1, &streamBuffer_);
    glBindVertexArray(streamArray_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    // Needed only once: the vertex array remembers the buffer by name, and giving that buffer new
    // storage later does not change this.
    setWorldVertexLayout();
}

GLWorldProgram::~GLWorldProgram() {
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteVertexArrays(1, &streamArray_);
    releasePrograms();
}

void GLWorldProgram::releasePrograms() {
    for (GLuint& program : programs_) {
        if (program != 0)
            glDeleteProgram(program);
        program = 0;
    }
}

void GLWorldProgram::build(int index) {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, worldVertexSource, "");
    GLuint fragment = 0;
    try {
        fragment = compileShader(GL_FRAGMENT_SHADER, worldFragmentSource, fragmentPrefixes[index]);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    GLuint program = linkShaders(vertex, fragment);
    programs_[index] = program;
    for (int u = 0; u < UniformCount; ++u)
        locations_[index][u] = glGetUniformLocation(program, uniformNames[u]);
    // Uniforms are set on the bound program, so it is bound before the first one is written.
    glUseProgram(program);
    // The samplers match the units used by bindTexture and bindLightmap. They and the detail
    // distance are not in the cache, so uploadAll never touches them.
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glUniform1i(glGetUniformLocation(program, "uLightmap"), 1);
    glUniform1f(glGetUniformLocation(program, "uDetailDistance"), defaultDetailDistance);
    // location() looks up the current program's table, so this must precede uploadAll, which gives
    // the new program the cached starting values, such as a scale of 1.
    current_ = index;
    uploadAll();
}

void GLWorldProgram::makeCurrent(int index) {
    current_ = index;
    glUseProgram(programs_[index]);
    // Only the first switch after a change pays for a full upload.
    if (dirty_[index]) {
        uploadAll();
        dirty_[index] = 0;
    }
}

void GLWorldProgram::upload(Uniform uniform) {
    GLint at = location(uniform);
    switch (uniform) {
    case ViewProj:
        glUniformMatrix4fv(at, 1, GL_FALSE, viewProj_);
        break;
    case Flags:
        glUniform1i(at, static_cast<GLint>(flags_));
        break;
    case Pan:
        glUniform2fv(at, 1, pan_);
        break;
    case Scale:
        glUniform2fv(at, 1, scale_);
        break;
    case Tint:
        glUniform4fv(at, 1, tint_);
        break;
    case LightCount:
        glUniform1i(at, lightCount_);
        break;
    case LightPosition:
        // The light and plane arrays are sent whole, eight vectors each, whatever the count in
        // use.
        glUniform4fv(at, 8, &lightPositions_[0][0]);
        break;
    case LightColor:
        glUniform4fv(at, 8, &lightColors_[0][0]);
        break;
    case LightDirection:
        glUniform4fv(at, 8, &lightDirections_[0][0]);
        break;
    case Eye:
        glUniform3fv(at, 1, eye_);
        break;
    case Forward:
        glUniform3fv(at, 1, forward_);
        break;
    case ClipPlanes:
        glUniform4fv(at, 8, &clipPlanes_[0][0]);
        break;
    case ClipCount:
        glUniform1i(at, clipCount_);
        break;
    case Occlusion:
        glUniform1f(at, occlusion_);
        break;
    case UniformCount:
        break;
    }
}

void GLWorldProgram::uploadAll() {
    for (int u = 0; u < UniformCount; ++u)
        upload(static_cast<Uniform>(u));
}

void GLWorldProgram::use() {
    // No upload is needed, since a program keeps its uniform values while another one is bound.
    glUseProgram(programs_[current_]);
}

void GLWorldProgram::viewProjection(const float m[16]) {
    std::memcpy(viewProj_, m, sizeof viewProj_);
    markOtherDirty();
    upload(ViewProj);
}

void GLWorldProgram::flags(uint32_t f) {
    // Stored before the switch, so that a full upload in makeCurrent already carries the new
    // value.
    flags_ = f;
    int wanted = (f & ShaderFlags::AlphaTest) != 0 ? 1 : 0;
    if (wanted != current_)
        makeCurrent(wanted);
    // After the switch, "other" is the program just left. Going from 1 to 0 marks 1, whose flags
    // are now out of date; marking earlier would hit the wrong program.
    markOtherDirty();
    upload(Flags);
}

void GLWorldProgram::lightmapOptions(bool smooth, float detailDistance) {
    for (GLuint program : programs_) {
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uSmoothLightmap"), smooth ? 1 : 0);
        glUniform1f(glGetUniformLocation(program, "uDetailDistance"), detailDistance);
    }
    // The loop leaves the last program bound, and the setters expect the current one.
    glUseProgram(programs_[current_]);
}

void GLWorldProgram::pan(float panU, float panV) {
    pan_[0] = panU;
    pan_[1] = panV;
    markOtherDirty();
    upload(Pan);
}

void GLWorldProgram::scale(float scaleU, float scaleV) {
    scale_[0] = scaleU;
    scale_[1] = scaleV;
    markOtherDirty();
    upload(Scale);
}

void GLWorldProgram::tint(float r, float g, float b, float a) {
    tint_[0] = r;
    tint_[1] = g;
    tint_[2] = b;
    tint_[3] = a;
    markOtherDirty();
    upload(Tint);
}

void GLWorldProgram::eye(const Vector& location, const Vector& forward) {
    eye_[0] = location.x;
    eye_[1] = location.y;
    eye_[2] = location.z;
    forward_[0] = forward.x;
    forward_[1] = forward.y;
    forward_[2] = forward.z;
    markOtherDirty();
    upload(Eye);
    upload(Forward);
}

void GLWorldProgram::dynamicLights(const std::vector<DeviceLight>& lights) {
    // Clears all eight slots, so none keeps a light from an earlier call; the fourth colour
    // component stays 0.
    std::memset(lightPositions_, 0, sizeof lightPositions_);
    std::memset(lightColors_, 0, sizeof lightColors_);
    std::memset(lightDirections_, 0, sizeof lightDirections_);
    // Lights past the eighth are dropped: a list of 10 gives a count of 8.
    size_t n = std::min<size_t>(lights.size(), 8);
    for (size_t i = 0; i < n; ++i) {
        const DeviceLight& light = lights[i];
        std::copy_n(light.position, 3, lightPositions_[i]);
        lightPositions_[i][3] = light.radius;
        std::copy_n(light.color, 3, lightColors_[i]);
        std::copy_n(light.direction, 3, lightDirections_[i]);
        lightDirections_[i][3] = light.coneCosine;
    }
    lightCount_ = static_cast<int32_t>(n);
    markOtherDirty();
    upload(LightCount);
    upload(LightPosition);
    upload(LightColor);
    upload(LightDirection);
}

void GLWorldProgram::clipPlanes(const float* planes, int count) {
    // The shaders hold 8 planes: a larger count keeps the first 8 rather than reading past the cache.
    int n = planes ? std::clamp(count, 0, 8) : 0;
    if (n > 0)
        std::memcpy(clipPlanes_, planes, sizeof(float) * 4 * static_cast<size_t>(n));
    clipCount_ = n;
    markOtherDirty();
    // Sends only the planes given, while the cache keeps older ones beyond them. clipCount_ tells
    // how many are valid, so with 0 planes the count alone is enough.
    if (n > 0)
        glUniform4fv(location(ClipPlanes), n, &clipPlanes_[0][0]);
    upload(ClipCount);
}

void GLWorldProgram::occlusion(float value) {
    occlusion_ = value;
    markOtherDirty();
    upload(Occlusion);
}

} // namespace hv
