#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

namespace hv {

// Screen-space ambient occlusion over a finished frame: packs linear depth and the occlusion mask into one
// integer per pixel at half or full resolution, estimates occlusion, blurs it across and down with depth
// awareness and multiplies the frame's colour by the result where the mask receives occlusion. Needs a
// current OpenGL 3.3 context for its whole life.
class GLSsaoPass {
public:
    // Throws "shader compile failed: " or "shader link failed: " with the driver's log.
    GLSsaoPass();
    ~GLSsaoPass();
    GLSsaoPass(const GLSsaoPass&) = delete;
    GLSsaoPass& operator=(const GLSsaoPass&) = delete;

    // Darkens colour attachment 0 of `framebuffer`. depthTexture and maskTexture are the frame's
    // single-sample textures, or 0 for a multisampled frame (resolved from the framebuffer then). Quality is
    // 1 to 3. Leaves every state as it was except the framebuffer binding, which is `framebuffer`, also when
    // a target comes out incomplete and "cannot create framebuffer <width>x<height>: <status>" is thrown.
    void apply(GLuint framebuffer, GLuint depthTexture, GLuint maskTexture, int width, int height,
               uint8_t quality, float nearZ, float farZ, float tanHalfX, float tanHalfY);
    // Frees the storage of every target; the next apply allocates again.
    void releaseTargets();

    int reducedWidth() const { return reducedWidth_; }
    int reducedHeight() const { return reducedHeight_; }

private:
    struct Program {
        GLuint name = 0;
        GLint linearize = -1;
        GLint divisor = -1;
        GLint unproject = -1;
        GLint direction = -1;
        GLint mapping = -1;
    };
    enum Target { Packed, Occlusion, Blurred, Final, TargetCount };

    void build(int index, const char* source, const char* prefix);
    void sizeTargets(int width, int height, int divisor);
    void resolveCopy(GLuint framebuffer, int width, int height);
    void releaseCopy();
    // Binds the target's framebuffer and the program, with `source` on unit 0, and draws.
    void drawInto(Target target, int program, GLuint source);

    std::array<Program, 7> programs_{};
    GLuint emptyArray_ = 0;
    GLuint copyFramebuffer_ = 0;
    GLuint copyDepth_ = 0;
    GLuint copyMask_ = 0;
    std::array<GLuint, TargetCount> framebuffers_{};
    std::array<GLuint, TargetCount> textures_{};
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t divisor_ = 0;
    int32_t reducedWidth_ = 0;
    int32_t reducedHeight_ = 0;
    int32_t copyWidth_ = 0;
    int32_t copyHeight_ = 0;
};

} // namespace hv
