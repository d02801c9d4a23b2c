// The off-screen render targets of perspective panes: RGBA8 colour and a depth-stencil renderbuffer.
#include "editor/viewports/Viewports.h"

#include "render/gl/GLFramebufferStatus.h"

#include <epoxy/gl.h>

namespace hv::editor {

// The deletions are GL calls, so the context that owns the targets must still be current here.
Viewports::~Viewports() {
    releaseTargets();
}

void Viewports::releaseTargets() {
    releasePaneTargets();
    releasePaneTarget();
}

// Works on whichever target is swapped into paneTarget_, and reallocates just when there is none
// or the size differs.
void Viewports::ensurePaneTarget(int width, int height) {
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    if (paneTarget_.framebuffer != 0 && paneTarget_.width == w && paneTarget_.height == h)
        return;
    releasePaneTarget();
    paneTarget_.width = w;
    paneTarget_.height = h;
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    // Each name is stored as soon as it is generated, so releasePaneTarget can delete the whole
    // set if the check below fails.
    paneTarget_.framebuffer = name;
    glBindFramebuffer(GL_FRAMEBUFFER, name);

    glGenTextures(1, &name);
    paneTarget_.colourTexture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps; with the single level given here the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);

    glGenRenderbuffers(1, &name);
    paneTarget_.depthStencil = name;
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, name);
    // The status has to be read before unbinding, since the query describes the framebuffer
    // currently bound.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Released, so that the next frame tries again rather than drawing into a target that shows black.
        releasePaneTarget();
        throw framebufferError(width, height, status);
    }
}

// The size stays: it describes the last allocation.
void Viewports::releasePaneTarget() {
    // A zero framebuffer name marks an empty target, which makes repeated releases harmless.
    if (paneTarget_.framebuffer == 0)
        return;
    GLuint framebuffer = paneTarget_.framebuffer;
    GLuint texture = paneTarget_.colourTexture;
    GLuint renderbuffer = paneTarget_.depthStencil;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteRenderbuffers(1, &renderbuffer);
    paneTarget_.framebuffer = 0;
    paneTarget_.colourTexture = 0;
    paneTarget_.depthStencil = 0;
}

void Viewports::releasePaneTargets() {
    for (ViewportPane& pane : panes_) {
        // releasePaneTarget sees nothing but paneTarget_, so each pane's target is swapped in,
        // deleted and swapped back. The second swap also returns the camera of a pane that is not
        // home.
        swapPaneState(pane);
        releasePaneTarget();
        swapPaneState(pane);
    }
}

} // namespace hv::editor
