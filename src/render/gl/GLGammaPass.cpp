/*
 * Applies an exponent to a finished image with a full-screen shader pass that reads it from a
 * texture. Either begin() redirects drawing into that texture and end() draws it to the window, or
 * applyInPlace() copies the bound framebuffer into the texture and draws it back. Both ways share
 * one texture, so sizeTexture tracks its size, and the depth buffer follows it once the offscreen
 * target exists.
 */
#include "render/gl/GLGammaPass.h"

#include "render/gl/GLFramebufferStatus.h"
#include "render/gl/GLShaders.h"
#include "render/gl/PostShaderSources.h"

namespace hv {

GLGammaPass::GLGammaPass() {
    program_ = linkProgram(gammaFragmentSource, "");
    exponent_ = glGetUniformLocation(program_, "uExponent");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uFrame"), 0);
    glGenVertexArrays(1, &emptyArray_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The image is drawn at its own size, so nearest sampling is enough. The default minifying
    // filter would need mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLGammaPass::~GLGammaPass() {
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (depthBuffer_)
        glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteTextures(1, &texture_);
    glDeleteVertexArrays(1, &emptyArray_);
    glDeleteProgram(program_);
}

// Leaves the texture bound on unit 0 whether or not it is resized; applyInPlace relies on that for
// its copy.
bool GLGammaPass::sizeTexture(int width, int height) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (width == textureWidth_ && height == textureHeight_)
        return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    textureWidth_ = width;
    textureHeight_ = height;
    // The depth buffer exists only together with the framebuffer, and its size must stay equal to
    // the texture's.
    if (framebuffer_) {
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    }
    return true;
}

void GLGammaPass::draw(int width, int height, float exponent) {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    glUniform1f(exponent_, exponent);
    glBindVertexArray(emptyArray_);
    // The vertex array has no attributes; three vertices are drawn, and their positions have to
    // come from the vertex shader.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GLGammaPass::begin(int width, int height) {
    const bool made = framebuffer_ == 0;
    if (made) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
        // The texture may already have this size from applyInPlace; the new renderbuffer needs storage too.
        // No size matches -1, not even an empty one.
        textureWidth_ = textureHeight_ = -1;
    }
    // The framebuffer name must already be set here, because sizeTexture gives the depth buffer
    // storage only when it is.
    const bool resized = sizeTexture(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    // An unchanged target passed the check when it was made or last resized, so the status query
    // is skipped for it.
    if (!made && !resized)
        return;
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return;
    // The next begin makes the target anew; until then drawing goes to the window, where end() would put it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthBuffer_);
    framebuffer_ = 0;
    depthBuffer_ = 0;
    throw framebufferError(width, height, status);
}

void GLGammaPass::end(int width, int height, float exponent) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    draw(width, height, exponent);
}

void GLGammaPass::applyInPlace(int width, int height, float exponent) {
    sizeTexture(width, height);
    // The shader cannot reliably read the framebuffer it is drawing to, so the image is copied
    // first and the copy is sampled.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    draw(width, height, exponent);
}

} // namespace hv
