/*
 * Estimates ambient occlusion from a frame's depth and darkens the frame's colour with it. In
 * apply, depth is packed into an integer target, the estimate reads that, two blur draws smooth
 * the result, and a last draw multiplies it onto the frame. Programs and object names are made in
 * the constructor, while target storage waits for the first apply and follows the frame size and
 * quality. A multisampled frame is first resolved into a single-sample copy. The surrounding
 * OpenGL state is read at the start of apply and put back at its end, also when a target cannot be
 * made.
 */
#include "render/gl/GLSsaoPass.h"

#include "render/gl/GLFramebufferStatus.h"
#include "render/gl/GLShaders.h"
#include "render/gl/PostShaderSources.h"

#include "core/ScopeExit.h"

namespace hv {

namespace {

// Indexes into programs_. The gap from 1 to 3 belongs to the estimate programs, so that a quality
// serves directly as its program's index.
enum Record { Pack = 0, Blur = 4, BlurResolve = 5, Composite = 6 };

// Acts on the texture bound to the active unit. The default minifying filter expects mipmaps, and
// these textures have only level 0, so without this call they would be incomplete.
void setFilters(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

} // namespace

GLSsaoPass::GLSsaoPass() {
    try {
        build(Pack, ssaoPackFragmentSource, "");
        build(1, ssaoOcclusionFragmentSource, "#version 330 core\n#define SAMPLES 8\n");
        build(2, ssaoOcclusionFragmentSource, "#version 330 core\n#define SAMPLES 12\n");
        build(3, ssaoOcclusionFragmentSource, "#version 330 core\n#define SAMPLES 16\n");
        build(Blur, ssaoBlurFragmentSource, "#version 330 core\n");
        build(BlurResolve, ssaoBlurFragmentSource, "#version 330 core\n#define RESOLVE\n");
        build(Composite, ssaoCompositeFragmentSource, "");
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the programs
        // built so far are deleted here.
        for (const Program& program : programs_)
            if (program.name)
                glDeleteProgram(program.name);
        throw;
    }
    glGenVertexArrays(1, &emptyArray_);
    // Only names are made here; sizeTargets gives the textures storage and attaches them.
    glGenFramebuffers(TargetCount, framebuffers_.data());
    glGenTextures(TargetCount, textures_.data());
    for (int i = 0; i < TargetCount; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        // Final is the one normalised target and may be interpolated when it is stretched over the
        // frame. The others hold integers, which OpenGL cannot filter linearly.
        setFilters(i == Final ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

GLSsaoPass::~GLSsaoPass() {
    releaseCopy();
    glDeleteFramebuffers(TargetCount, framebuffers_.data());
    glDeleteTextures(TargetCount, textures_.data());
    glDeleteVertexArrays(1, &emptyArray_);
    for (const Program& program : programs_)
        glDeleteProgram(program.name);
}

// One routine serves every program: a uniform that a program lacks gets location -1, and setting
// that is silently ignored.
void GLSsaoPass::build(int index, const char* source, const char* prefix) {
    Program& p = programs_[index];
    p.name = linkProgram(source, prefix);
    p.linearize = glGetUniformLocation(p.name, "uLinearize");
    p.divisor = glGetUniformLocation(p.name, "uDivisor");
    p.unproject = glGetUniformLocation(p.name, "uUnproject");
    p.direction = glGetUniformLocation(p.name, "uDirection");
    p.mapping = glGetUniformLocation(p.name, "uMapping");
    // glUniform1i acts on the program in use. The sampler units are stored in the program, so
    // setting them once is enough: unit 0 for the input of drawInto, 1 for depth, 2 for the mask.
    glUseProgram(p.name);
    glUniform1i(glGetUniformLocation(p.name, "uPacked"), 0);
    glUniform1i(glGetUniformLocation(p.name, "uOcclusion"), 0);
    glUniform1i(glGetUniformLocation(p.name, "uDepth"), 1);
    glUniform1i(glGetUniformLocation(p.name, "uMask"), 2);
}

void GLSsaoPass::sizeTargets(int width, int height, int divisor) {
    // The divisor is compared too, since a change of quality can alter the target size while the
    // frame size stays the same.
    if (width == width_ && height == height_ && divisor == divisor_)
        return;
    width_ = width;
    height_ = height;
    divisor_ = divisor;
    // Rounds up so that the last odd column or row is still covered: a width of 1921 with divisor
    // 2 gives 961.
    reducedWidth_ = (width + divisor - 1) / divisor;
    reducedHeight_ = (height + divisor - 1) / divisor;
    for (int i = 0; i < TargetCount; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        if (i == Final)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, reducedWidth_, reducedHeight_, 0, GL_RED, GL_UNSIGNED_BYTE,
                         nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, reducedWidth_, reducedHeight_, 0, GL_RED_INTEGER,
                         GL_UNSIGNED_INT, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[i], 0);
        const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            const int reducedWidth = reducedWidth_;
            const int reducedHeight = reducedHeight_;
            // Forgets the sizes too, so that the next apply makes the targets anew.
            releaseTargets();
            throw framebufferError(reducedWidth, reducedHeight, status);
        }
    }
}

// Copies the depth and mask of a multisampled framebuffer into ordinary textures that shaders can
// sample. The objects are made on first use, and their storage is replaced only when the size
// changes.
void GLSsaoPass::resolveCopy(GLuint framebuffer, int width, int height) {
    if (!copyFramebuffer_) {
        glGenFramebuffers(1, &copyFramebuffer_);
        glGenTextures(1, &copyDepth_);
        glGenTextures(1, &copyMask_);
    }
    if (width != copyWidth_ || height != copyHeight_) {
        glBindTexture(GL_TEXTURE_2D, copyDepth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        setFilters(GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, copyMask_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        setFilters(GL_NEAREST);
        copyWidth_ = width;
        copyHeight_ = height;
        glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copyMask_, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, copyDepth_, 0);
        const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // Clears names and sizes, so the next call starts from nothing instead of blitting
            // into an incomplete framebuffer.
            releaseCopy();
            throw framebufferError(width, height, status);
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The mask is colour attachment 1. The read buffer is state of the source framebuffer, so it
    // is set back to attachment 0 after the blit.
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffer_);
    // Both rectangles are equal because a multisample resolve cannot scale, and a blit that
    // includes depth must use GL_NEAREST.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

void GLSsaoPass::releaseCopy() {
    // The three names are made and deleted together, so the framebuffer name stands for all of
    // them.
    if (!copyFramebuffer_)
        return;
    glDeleteFramebuffers(1, &copyFramebuffer_);
    glDeleteTextures(1, &copyDepth_);
    glDeleteTextures(1, &copyMask_);
    copyFramebuffer_ = copyDepth_ = copyMask_ = 0;
    copyWidth_ = copyHeight_ = 0;
}

// Frees the storage but keeps the names and programs. The zeroed sizes make the next sizeTargets
// allocate again.
void GLSsaoPass::releaseTargets() {
    releaseCopy();
    if (width_ == 0 && height_ == 0 && divisor_ == 0)
        return;
    width_ = height_ = divisor_ = 0;
    GLint bound = 0;
    // beginFrame calls this outside apply, where no saved state would repair the binding, so it is
    // kept and put back here.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (GLuint texture : textures_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // A 0 by 0 image drops the old storage. The format does not matter, as sizeTargets
        // specifies it anew.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 0, 0, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// Runs one full-screen draw at the reduced size with source on unit 0. The caller must have set
// the program's uniforms and bound the empty vertex array, and source must not be the texture of
// the target itself.
void GLSsaoPass::drawInto(Target target, int program, GLuint source) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[target]);
    glViewport(0, 0, reducedWidth_, reducedHeight_);
    glUseProgram(programs_[program].name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

namespace {

// What apply changes, read before and put back after.
struct SavedState {
    GLint program = 0;
    GLint viewport[4]{};
    GLint activeUnit = 0;
    GLint textures[3]{};
    GLint vertexArray = 0;
    // Only the RGB factors are read, and restore applies them to alpha as well, so the frame is
    // expected to blend both with the same factors.
    GLint blendSource = 0;
    GLint blendDestination = 0;
    GLint drawBuffers[2]{};
    GLboolean depthMask = GL_TRUE;
    GLboolean colourMask[4]{};
    GLboolean enables[4]{};
    GLboolean clipDistances[8]{};
};

constexpr GLenum savedEnables[4] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};

// Records the state, then turns off what would disturb a full-screen draw. The shared triangle
// winds counter-clockwise, for example, so back-face culling with clockwise fronts would discard
// it.
SavedState saveAndReset() {
    SavedState s;
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeUnit);
    // Leaves unit 2 active. The texture binds in sizeTargets and resolveCopy land on it, and its
    // binding is among those restored.
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textures[unit]);
    }
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDestination);
    glGetIntegerv(GL_DRAW_BUFFER0, &s.drawBuffers[0]);
    glGetIntegerv(GL_DRAW_BUFFER1, &s.drawBuffers[1]);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask);
    for (int i = 0; i < 4; ++i) {
        s.enables[i] = glIsEnabled(savedEnables[i]);
        glDisable(savedEnables[i]);
    }
    // The full-screen vertex shader writes no clip distances, and with one enabled the clipping
    // would be undefined.
    for (int i = 0; i < 8; ++i) {
        s.clipDistances[i] = glIsEnabled(static_cast<GLenum>(GL_CLIP_DISTANCE0 + i));
        glDisable(static_cast<GLenum>(GL_CLIP_DISTANCE0 + i));
    }
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return s;
}

// Draw buffers belong to the bound framebuffer, so the frame's own must be bound before this call.
void restore(const SavedState& s) {
    const GLenum buffers[2] = {static_cast<GLenum>(s.drawBuffers[0]), static_cast<GLenum>(s.drawBuffers[1])};
    glDrawBuffers(2, buffers);
    glBlendFunc(static_cast<GLenum>(s.blendSource), static_cast<GLenum>(s.blendDestination));
    for (int i = 0; i < 4; ++i)
        if (s.enables[i])
            glEnable(savedEnables[i]);
        else
            glDisable(savedEnables[i]);
    // No disabling is needed: saveAndReset turned all eight off, and nothing in apply turns them
    // on.
    for (int i = 0; i < 8; ++i)
        if (s.clipDistances[i])
            glEnable(static_cast<GLenum>(GL_CLIP_DISTANCE0 + i));
    glDepthMask(s.depthMask);
    glColorMask(s.colourMask[0], s.colourMask[1], s.colourMask[2], s.colourMask[3]);
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.textures[unit]));
    }
    // Must follow the loop, which changes the active unit.
    glActiveTexture(static_cast<GLenum>(s.activeUnit));
    glBindVertexArray(static_cast<GLuint>(s.vertexArray));
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glUseProgram(static_cast<GLuint>(s.program));
}

} // namespace

void GLSsaoPass::apply(GLuint framebuffer, GLuint depthTexture, GLuint maskTexture, int width, int height,
                       uint8_t quality, float nearZ, float farZ, float tanHalfX, float tanHalfY) {
    const SavedState saved = saveAndReset();
    // A target that cannot be made ends the pass early: the state goes back all the same. The draw buffers
    // saved are the frame's, so its framebuffer is bound first.
    ScopeExit restoreState([&] {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        restore(saved);
    });
    // Quality 3 works at full size; 1 and 2 work at half the width and height.
    const int divisor = quality == 3 ? 1 : 2;
    sizeTargets(width, height, divisor);
    // A depth texture of 0 marks a multisampled frame, whose depth and mask come from the resolved
    // copy instead.
    const bool singleSample = depthTexture != 0;
    if (singleSample) {
        releaseCopy();
    } else {
        resolveCopy(framebuffer, width, height);
        depthTexture = copyDepth_;
        maskTexture = copyMask_;
    }
    glBindVertexArray(emptyArray_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depthTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, maskTexture);

    const Program& pack = programs_[Pack];
    glUseProgram(pack.name);
    // These are the terms of the usual inverse of perspective depth, x / (y - depth * z). With
    // near 1 and far 100 they are 100, 100 and 99, so depth 0 gives 1 and depth 1 gives 100.
    glUniform3f(pack.linearize, farZ * nearZ, farZ, farZ - nearZ);
    glUniform1i(pack.divisor, divisor);
    drawInto(Packed, Pack, 0);

    glActiveTexture(GL_TEXTURE1);
    // Later steps read the packed copy. Unbinding the depth texture keeps it from being a sampler
    // input while the frame's framebuffer is drawn to.
    glBindTexture(GL_TEXTURE_2D, 0);
    const Program& estimate = programs_[quality];
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float d = static_cast<float>(divisor);
    glUseProgram(estimate.name);
    // Scale and offset that take a texel number to its view-ray slope, at the centre of the frame
    // pixel it stands for. With width 1920 and divisor 2, texel 10 stands for pixel 20: 40/1920 +
    // 1/1920 - 1 = 41/1920 - 1, times tanHalfX.
    glUniform4f(estimate.unproject, 2 * d * tanHalfX / w, 2 * d * tanHalfY / h, (1 / w - 1) * tanHalfX,
                (1 / h - 1) * tanHalfY);
    drawInto(Occlusion, quality, textures_[Packed]);

    glUseProgram(programs_[Blur].name);
    // The blur is split in two: this draw runs along x into an integer target, the next along y
    // into Final.
    glUniform2f(programs_[Blur].direction, 1, 0);
    drawInto(Blurred, Blur, textures_[Occlusion]);
    glUseProgram(programs_[BlurResolve].name);
    glUniform2f(programs_[BlurResolve].direction, 0, 1);
    drawInto(Final, BlurResolve, textures_[Blurred]);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The mask texture is read now; it must not stay a target of the same draw.
    if (singleSample)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
    const GLenum colour = GL_COLOR_ATTACHMENT0;
    // Only colour is written from here on; restore brings back the frame's pair of draw buffers.
    glDrawBuffers(1, &colour);
    glEnable(GL_BLEND);
    // The result is the frame's colour times the shader's output: 1 leaves a pixel unchanged and
    // 0.5 halves it.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    const Program& composite = programs_[Composite];
    const float rw = static_cast<float>(reducedWidth_);
    const float rh = static_cast<float>(reducedHeight_);
    glViewport(0, 0, width, height);
    glUseProgram(composite.name);
    // Maps frame pixels to texture coordinates to match the estimate's sampling. With divisor 2,
    // the centre of pixel 20 gives 20.5 / 2 + 0.25 = 10.5, the centre of texel 10; with divisor 1
    // the offset is 0. Using d * rw instead of the width keeps odd sizes aligned.
    glUniform4f(composite.mapping, 1 / (d * rw), 1 / (d * rh), (0.5f - 0.5f / d) / rw, (0.5f - 0.5f / d) / rh);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_[Final]);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // Attaches the mask again for later draws. The target setup that can throw comes before the
    // detach, so an early exit never leaves the mask off.
    if (singleSample)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, maskTexture, 0);
}

} // namespace hv
