/*
 * Redirects a 3D frame into an offscreen target and copies it back to the framebuffer that was
 * bound before. begin() decides whether a target is needed, reallocates it only when the size,
 * sample count or occlusion setting changes, and clears it; end() blits the colours back and can
 * then run FXAA from a copy. With occlusion, colour attachment 1 holds a mask whose writing can be
 * switched during the frame. The mask calls change the draw buffers of the bound framebuffer, so
 * they belong between begin() and end() with this target bound.
 */
#include "render/gl/GLMainFramebuffer.h"

#include "render/gl/GLFramebufferStatus.h"
#include "render/gl/GLShaders.h"
#include "render/gl/PostShaderSources.h"

#include <algorithm>

namespace hv {

namespace {

void deleteRenderbuffer(GLuint& name) {
    if (name)
        glDeleteRenderbuffers(1, &name);
    name = 0;
}

void deleteTexture(GLuint& name) {
    if (name)
        glDeleteTextures(1, &name);
    name = 0;
}

// Output 0 always goes to the colour buffer; GL_NONE as the second entry discards what shaders
// write to output 1.
void setDrawBuffers(GLenum second) {
    const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, second};
    glDrawBuffers(2, buffers);
}

} // namespace

GLMainFramebuffer::GLMainFramebuffer() {
    program_ = linkProgram(fxaaFragmentSource, "");
    inverseSize_ = glGetUniformLocation(program_, "uInverseSize");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uFrame"), 0);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = maxSamples;
    glGenVertexArrays(1, &emptyArray_);
    glGenTextures(1, &copyTexture_);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    // Linear filtering lets the FXAA shader sample between texels, and clamping keeps samples past
    // an edge from wrapping to the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLMainFramebuffer::~GLMainFramebuffer() {
    releaseTargets();
    deleteTexture(copyTexture_);
    glDeleteVertexArrays(1, &emptyArray_);
    glDeleteProgram(program_);
}

// Safe to repeat, since each name is zeroed once deleted. The FXAA copy texture is kept, because
// it does not depend on the target's configuration.
void GLMainFramebuffer::releaseTargets() {
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
    deleteRenderbuffer(colourBuffer_);
    deleteRenderbuffer(depthBuffer_);
    deleteRenderbuffer(maskBuffer_);
    deleteTexture(depthTexture_);
    deleteTexture(maskTexture_);
    configuredWidth_ = 0;
}

void GLMainFramebuffer::begin(int width, int height, int samples, bool occlusion) {
    // A request for 8 samples where the driver allows 4 becomes 4. One sample or fewer needs a
    // target only for the occlusion mask, and s is then set to 0 to select the texture-backed
    // layout.
    int s = std::min(samples, static_cast<int>(maxSamples_));
    if (s <= 1) {
        active_ = occlusionActive_ = occlusion ? 1 : 0;
        if (!occlusion) {
            if (framebuffer_)
                releaseTargets();
            return;
        }
        s = 0;
    } else {
        active_ = 1;
        occlusionActive_ = occlusion ? 1 : 0;
    }
    GLint saved = 0;
    // end() and the failure path bind this framebuffer again, so it is read before the offscreen
    // one replaces it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved);
    saved_ = static_cast<GLuint>(saved);
    // A new framebuffer has nothing attached, whatever configuration the last one had.
    const bool made = framebuffer_ == 0;
    if (made)
        glGenFramebuffers(1, &framebuffer_);
    if (!colourBuffer_)
        glGenRenderbuffers(1, &colourBuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The comparison uses the capped sample count, so asking for more than the maximum in every
    // frame does not reallocate each time.
    if (made || width != configuredWidth_ || height != configuredHeight_ || s != configuredSamples_ ||
        occlusion != (configuredOcclusion_ != 0)) {
        allocate(width, height, s, occlusion);
        requireComplete(width, height);
    }
    // glClear obeys the scissor test and the depth mask, so state left by earlier drawing could
    // leave parts of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// A target that cannot be made is released, so that the next frame tries again, and the caller's
// framebuffer is bound again before the error leaves.
void GLMainFramebuffer::requireComplete(int width, int height) {
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return;
    releaseTargets();
    // Deleting the bound framebuffer resets the binding to 0, so the saved one has to be bound
    // after the release.
    glBindFramebuffer(GL_FRAMEBUFFER, saved_);
    active_ = 0;
    occlusionActive_ = 0;
    throw framebufferError(width, height, status);
}

// Expects framebuffer_ to be bound. Colour is a renderbuffer in both layouts; depth and mask are
// renderbuffers when multisampled and textures when single-sampled, and the objects of the layout
// not in use are deleted.
void GLMainFramebuffer::allocate(int width, int height, int samples, bool occlusion) {
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
    if (samples == 0) {
        allocateSingleSample(width, height);
        return;
    }
    if (!depthBuffer_)
        glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (occlusion) {
        if (!maskBuffer_)
            glGenRenderbuffers(1, &maskBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, maskBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_R8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, maskBuffer_);
    } else {
        // A mask left from an earlier configuration is detached and dropped from the draw buffers
        // before its renderbuffer is deleted.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, 0);
        const GLenum buffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &buffer);
        deleteRenderbuffer(maskBuffer_);
    }
    // The renderbuffers above have already taken over the attachment points, so the textures of
    // the single-sample layout are no longer in use.
    deleteTexture(depthTexture_);
    deleteTexture(maskTexture_);
    configuredWidth_ = width;
    configuredHeight_ = height;
    configuredSamples_ = samples;
    configuredOcclusion_ = occlusion ? 1 : 0;
    if (occlusion) {
        // maskOutput_ must agree with the real draw buffers, because setMaskOutput skips the GL
        // call when the flag already matches.
        maskOutput_ = 1;
        setDrawBuffers(GL_COLOR_ATTACHMENT1);
    }
}

// Used only with occlusion, since begin() returns early for a single-sample frame without it.
// Depth and mask are textures here so that a later pass can sample them through the accessors.
void GLMainFramebuffer::allocateSingleSample(int width, int height) {
    if (!depthTexture_)
        glGenTextures(1, &depthTexture_);
    if (!maskTexture_)
        glGenTextures(1, &maskTexture_);
    // The caller's 2D texture binding on the active unit is saved and put back after the two
    // textures are set up.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, depthTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, maskTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, maskTexture_, 0);
    // Replaced as attachments by the textures, the multisample buffers can go; deleteRenderbuffer
    // ignores names that are 0.
    deleteRenderbuffer(depthBuffer_);
    deleteRenderbuffer(maskBuffer_);
    configuredWidth_ = width;
    configuredHeight_ = height;
    configuredSamples_ = 0;
    configuredOcclusion_ = 1;
    maskOutput_ = 1;
    setDrawBuffers(GL_COLOR_ATTACHMENT1);
}

// Pass the size given to begin(). Without an active target the blit is skipped, and FXAA works
// directly on whatever framebuffer is bound.
void GLMainFramebuffer::end(int width, int height, bool fxaa) {
    if (active_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, saved_);
        // Blitting from a multisampled source resolves the samples into one colour per pixel,
        // which requires source and destination rectangles of equal size. Only colour is copied;
        // depth and stencil stay behind.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, saved_);
        active_ = 0;
        occlusionActive_ = 0;
    }
    if (!fxaa)
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    if (width != copyWidth_ || height != copyHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        copyWidth_ = width;
        copyHeight_ = height;
    }
    // FXAA reads neighbouring pixels while it overwrites the image, so it samples this copy. After
    // the blit the caller's framebuffer is bound for reading too, so the copy holds the resolved
    // frame.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    // The size of one pixel in texture coordinates: a width of 800 gives 0.00125.
    glUniform2f(inverseSize_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GLMainFramebuffer::setMaskOutput(bool on) {
    // Drawing code may call this for each surface; an unchanged setting costs no GL call.
    if (!occlusionActive_ || on == (maskOutput_ != 0))
        return;
    maskOutput_ = on ? 1 : 0;
    setDrawBuffers(on ? GL_COLOR_ATTACHMENT1 : GL_NONE);
}

void GLMainFramebuffer::clearMask() {
    if (!occlusionActive_)
        return;
    // glClearBufferfv addresses draw buffer 1, which must point at the mask for the clear to reach
    // it. If mask output was off, it is switched off again afterwards, and maskOutput_ stays
    // unchanged throughout.
    setDrawBuffers(GL_COLOR_ATTACHMENT1);
    const GLfloat zero[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 1, zero);
    if (!maskOutput_)
        setDrawBuffers(GL_NONE);
}

} // namespace hv
