#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace hv {

// The offscreen target a 3D frame may draw into before it reaches the caller's framebuffer: multisampled
// when the frame asks for samples, with an occlusion mask on colour attachment 1 when it asks for ambient
// occlusion. end() copies the result back and can run FXAA over it. Needs a current OpenGL 3.3 context for
// its whole life.
class GLMainFramebuffer {
public:
    // Throws "shader compile failed: " or "shader link failed: " with the driver's log.
    GLMainFramebuffer();
    ~GLMainFramebuffer();
    GLMainFramebuffer(const GLMainFramebuffer&) = delete;
    GLMainFramebuffer& operator=(const GLMainFramebuffer&) = delete;

    // Samples are capped at GL_MAX_SAMPLES. At most one sample without occlusion releases the targets and
    // leaves the caller's framebuffer bound and uncleared. A target that comes out incomplete throws
    // "cannot create framebuffer <width>x<height>: <status>" with the caller's framebuffer bound again.
    void begin(int width, int height, int samples, bool occlusion);
    void end(int width, int height, bool fxaa);
    // Both act only while the frame has an occlusion mask.
    void setMaskOutput(bool on);
    void clearMask();

    bool occlusionActive() const { return occlusionActive_ != 0; }
    GLuint framebuffer() const { return framebuffer_; }
    // The single-sample frame's depth-stencil and mask textures; 0 in every other configuration.
    GLuint depthTexture() const { return depthTexture_; }
    GLuint maskTexture() const { return maskTexture_; }
    int configuredSamples() const { return configuredSamples_; }
    int maxSamples() const { return maxSamples_; }

private:
    void releaseTargets();
    void allocate(int width, int height, int samples, bool occlusion);
    void allocateSingleSample(int width, int height);
    void requireComplete(int width, int height);

    GLuint program_ = 0;
    GLuint emptyArray_ = 0;
    GLuint copyTexture_ = 0;
    GLuint framebuffer_ = 0;
    GLuint colourBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    GLuint maskBuffer_ = 0;
    GLuint depthTexture_ = 0;
    GLuint maskTexture_ = 0;
    GLuint saved_ = 0;
    int32_t maxSamples_ = 0;
    GLint inverseSize_ = -1;
    int32_t configuredWidth_ = 0;
    int32_t configuredHeight_ = 0;
    int32_t configuredSamples_ = 0;
    uint8_t configuredOcclusion_ = 0;
    int32_t copyWidth_ = 0;
    int32_t copyHeight_ = 0;
    uint8_t active_ = 0;
    uint8_t occlusionActive_ = 0;
    uint8_t maskOutput_ = 0;
};

} // namespace hv
