/*
 * Renders a small quad through the world shaders into a float target and compares its pixels with
 * values computed on the CPU in double precision. One ShadingInput feeds both sides: draw() turns
 * it into uniforms, textures and vertices, and expectPixels() passes it to shadeReference. Some
 * cases from shadingCases() also carry a centre value worked out separately, so a mistake shared
 * by shader and reference can still show. Further tests cover the alpha test, clip planes and
 * smooth lightmaps, the last against a bicubic filter defined here.
 */
#include "support/GLContext.h"
#include "support/WorldShading.h"

#include "render/gl/GLWorldProgram.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hv {
namespace {

using test::ShadingInput;

constexpr int targetSize = 8;
// The quad spans world x and y from -0.25 to 0.25 at z 0; the projection scales it onto the target.
constexpr float quadHalf = 0.25f;
// A quarter of an 8-bit step: the float target shows differences below one LSB.
constexpr double tolerance = 0.25 / 255.0;

// Two counter-clockwise triangles without an index buffer. Everything except the position is equal
// at all six corners, so interpolation can't change colour, fog or texture coordinates, and pixels
// differ only by where they lie.
std::vector<WorldVertex> quad(const ShadingInput& in) {
    std::vector<WorldVertex> vertices;
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        WorldVertex v;
        v.position[0] = corner[0] * quadHalf;
        v.position[1] = corner[1] * quadHalf;
        v.uv[0] = v.uv[1] = 0.5f;
        v.lightmapUv[0] = v.lightmapUv[1] = 0.5f;
        std::copy(in.color.begin(), in.color.end(), v.color);
        v.normal[2] = 1.0f;
        std::copy(in.fog.begin(), in.fog.end(), v.fog);
        vertices.push_back(v);
    }
    return vertices;
}

DeviceLight light(float height, float radius, std::array<float, 3> color,
                  std::array<float, 3> direction = {0, 0, 1}, float coneCosine = 1.0f) {
    DeviceLight l;
    l.position[2] = height;
    l.radius = radius;
    std::copy(color.begin(), color.end(), l.color);
    std::copy(direction.begin(), direction.end(), l.direction);
    l.coneCosine = coneCosine;
    return l;
}

// Draws the quad through the world programs onto an RGBA32F target.
std::vector<float> draw(GLWorldProgram& programs, const ShadingInput& in) {
    test::RenderTarget target(targetSize, targetSize, GL_RGBA32F);
    GLuint texture = test::makeTexture(1, 1, {in.texel.begin(), in.texel.end()});
    GLuint lightmap = test::makeTexture(1, 1, {in.lightmap.begin(), in.lightmap.end()});
    // 1 / 0.25 = 4 stretches the quad's range of -0.25 to 0.25 to the full -1 to 1 of clip space,
    // so it covers all 64 pixels.
    const float viewProj[16] = {1 / quadHalf, 0, 0, 0, 0, 1 / quadHalf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Comes first so that the setters below act on the program that draws.
    programs.flags(in.flags);
    programs.viewProjection(viewProj);
    programs.tint(in.tint[0], in.tint[1], in.tint[2], in.tint[3]);
    programs.eye({in.eye[0], in.eye[1], in.eye[2]}, {in.forward[0], in.forward[1], in.forward[2]});
    programs.dynamicLights(in.lights);
    programs.lightmapOptions(false, in.detailDistance);
    programs.bindTexture(texture);
    programs.bindLightmap(lightmap);
    programs.drawStreamed(quad(in), GL_TRIANGLES);
    std::vector<float> pixels = target.floats();
    glDeleteTextures(1, &texture);
    glDeleteTextures(1, &lightmap);
    return pixels;
}

void expectPixels(const std::vector<float>& pixels, const ShadingInput& in, bool alphaTestProgram,
                  const std::string& label) {
    for (int j = 0; j < targetSize; ++j) {
        for (int i = 0; i < targetSize; ++i) {
            // World position of the pixel centre: for i = 0 this is (0.125 - 1) * 0.25 = -0.21875,
            // and for i = 7 it is 0.21875.
            const double x = ((i + 0.5) / targetSize * 2 - 1) * quadHalf;
            const double y = ((j + 0.5) / targetSize * 2 - 1) * quadHalf;
            // No value from the reference stands for a discarded fragment; the pixel must then
            // hold zeros in all four channels.
            auto expected =
                test::shadeReference(in, x, y, alphaTestProgram).value_or(std::array<double, 4>{});
            for (int c = 0; c < 4; ++c) {
                // ASSERT leaves only this function, so after the first bad pixel the caller still
                // goes on to the next case.
                ASSERT_NEAR(pixels[static_cast<size_t>((j * targetSize + i) * 4 + c)], expected[c], tolerance)
                    << label << " pixel " << i << "," << j << " channel " << c;
            }
        }
    }
}

struct ShadingCase {
    const char* label;
    ShadingInput input;
    // A value the centre pixel's red channel must have, worked out by hand; negative when not checked.
    double centreRed = -1.0;
};

ShadingInput with(uint32_t flags) {
    ShadingInput in;
    in.flags = flags;
    return in;
}

std::vector<ShadingCase> shadingCases() {
    using namespace ShaderFlags;
    std::vector<ShadingCase> cases;
    {
        ShadingInput in = with(Textured | Lightmapped);
        in.color = {0.4f, 0.4f, 0.4f, 1};
        // A full lightmap texel counts as 254/255, not 1, before it is doubled: 0.4 * 2 * 254 /
        // 255 is about 0.797.
        cases.push_back({"full lightmap doubles by 254/255", in, 0.4 * 2 * 254 / 255.0});
    }
    {
        ShadingInput in = with(Lightmapped | DynamicLights);
        in.color = {0.4f, 0.3f, 0.2f, 1};
        in.lightmap = {200, 100, 20, 255};
        in.lights = {light(50, 100, {0.6f, 0.3f, 0.1f})};
        // The lightmap's red of 200/255 and the light's share together pass the cap, so the centre
        // gets the same 0.797 as a full lightmap alone.
        cases.push_back({"light plus lightmap capped before doubling", in, 0.4 * 2 * 254 / 255.0});
    }
    {
        ShadingInput in = with(Textured | TintColor);
        in.tint = {0.2f, 0.4f, 0.6f, 0.5f};
        in.color = {0.9f, 0.9f, 0.9f, 0.8f};
        in.texel = {255, 128, 64, 255};
        // Multiplying would give 0.9 * 0.2 = 0.18; the expected 0.2 is the tint's red alone.
        cases.push_back({"tint colour replaces rgb", in, 0.2});
    }
    {
        ShadingInput in = with(Detail | TintColor);
        in.tint = {0, 0, 0, 0};
        in.fog = {1, 1, 1};
        in.texel = {255, 0, 255, 255};
        in.eye = {0, 0, -100};
        cases.push_back({"detail ignores tint and fog", in});
    }
    {
        ShadingInput in = with(LightmapOnly | TintColor);
        in.tint = {0, 0, 0, 0};
        in.fog = {1, 1, 1};
        in.lightmap = {10, 20, 30, 40};
        // The raw texel, 10 / 255, without the doubling seen in the Lightmapped cases.
        cases.push_back({"lightmap only ignores tint and fog", in, 10 / 255.0});
    }
    for (float height : {50.0f, 90.0f}) {
        ShadingInput in = with(DynamicLights);
        in.color = {0.25f, 0.25f, 0.25f, 1};
        in.lights = {light(height, 100, {0.5f, 0.4f, 0.3f})};
        cases.push_back({height == 50 ? "light at half its radius" : "light at 0.9 of its radius", in});
    }
    {
        // Far beyond what 8 bits hold: any contribution at all would show.
        ShadingInput in = with(DynamicLights);
        in.color = {0.25f, 0.25f, 0.25f, 1};
        in.lights = {light(100.04f, 100, {1e6f, 1e6f, 1e6f})};
        cases.push_back({"light at 1.0004 of its radius is skipped", in, 0.25});
    }
    // At height 50 the centre lies almost straight below the light, so the direction's z component
    // is in effect the cosine compared with the limit of 0.9. 0.95 is halfway, (0.95 - 0.9) / (1 -
    // 0.9) = 0.5, and 0.8 falls outside, which leaves the base red of 0.1.
    for (auto [direction, label] :
         {std::pair{std::array<float, 3>{0.0f, 0.0f, 1.0f}, "spot inside its cone"},
          std::pair{std::array<float, 3>{0.3122499f, 0.0f, 0.95f}, "spot at half its cone"},
          std::pair{std::array<float, 3>{0.6f, 0.0f, 0.8f}, "spot outside its cone"}}) {
        ShadingInput in = with(DynamicLights);
        in.color = {0.1f, 0.1f, 0.1f, 1};
        in.lights = {light(50, 100, {0.5f, 0.5f, 0.5f}, direction, 0.9f)};
        cases.push_back({label, in, std::string(label) == "spot outside its cone" ? 0.1 : -1.0});
    }
    {
        ShadingInput in = with(0);
        in.color = {0.6f, 0.6f, 0.6f, 1};
        // Red reaches 0.6 + 0.7 = 1.3 and blue 0.6 - 0.9 = -0.3. A float target would store both
        // as they are, so the clamp has to come from the shader.
        in.fog = {0.7f, 0.1f, -0.9f};
        cases.push_back({"fog added then clamped", in, 1.0});
    }
    // The fade weight moves in whole steps out of 128: depth 0 gives 128, 190 gives 64 and 380
    // gives 0, so red falls from about 0.752 through 0.627 to 128 / 255 = 0.502.
    for (float depth : {0.0f, 190.0f, 380.0f}) {
        ShadingInput in = with(Detail);
        in.eye = {0, 0, -depth};
        cases.push_back(
            {"detail fade", in, 128 / 255.0 + 127 / 255.0 * std::nearbyint((1 - depth / 380) * 128) / 255});
    }
    {
        // (1 - 127/256) * 128 = 64.5, which rounds to the even 64.
        ShadingInput in = with(Detail);
        in.eye = {0, 0, -127};
        // A power of two keeps 127 / 256 exact, so the tie really occurs. Rounding up to 65 would
        // add 127 / 255 / 255, about 0.002 or twice the tolerance, and fail.
        in.detailDistance = 256;
        cases.push_back({"detail fade rounds half to even", in, 128 / 255.0 + 127 / 255.0 * 64 / 255.0});
    }
    return cases;
}

class WorldProgramPixels : public test::GLTest {};

TEST_F(WorldProgramPixels, MatchAReferenceInDoublePrecision) {
    GLWorldProgram programs;
    for (const ShadingCase& c : shadingCases()) {
        std::vector<float> pixels = draw(programs, c.input);
        expectPixels(pixels, c.input, (c.input.flags & ShaderFlags::AlphaTest) != 0, c.label);
        if (c.centreRed >= 0.0) {
            // Pixel (4, 4) is the first one past the centre on both axes, at x = y = 0.03125.
            EXPECT_NEAR(pixels[(4 * targetSize + 4) * 4], c.centreRed, tolerance) << c.label;
        }
    }
}

TEST_F(WorldProgramPixels, AlphaBelowHalfIsDiscardedOnlyByTheAlphaTestProgram) {
    GLWorldProgram programs;
    ShadingInput in = with(ShaderFlags::Textured | ShaderFlags::AlphaTest);
    in.color = {0.5f, 0.5f, 0.5f, 0.49f};
    std::vector<float> tested = draw(programs, in);
    ASSERT_EQ(programs.current(), 1);
    EXPECT_EQ(tested[0], 0.0f);
    EXPECT_EQ(tested[3], 0.0f);

    // The plain program given the same flags keeps the fragment.
    test::RenderTarget target(targetSize, targetSize, GL_RGBA32F);
    // Binds program 0 directly, because flags() would choose program 1 for these flags. The
    // setters called in draw() went to program 1, so the flags, tint and matrix are written here
    // by hand, and no GLWorldProgram setter may be used meanwhile: it would still act as if
    // program 1 were bound.
    glUseProgram(programs.program(0));
    glUniform1i(glGetUniformLocation(programs.program(0), "uFlags"), static_cast<GLint>(in.flags));
    glUniform4f(glGetUniformLocation(programs.program(0), "uTint"), 1, 1, 1, 1);
    const float viewProj[16] = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(programs.program(0), "uViewProj"), 1, GL_FALSE, viewProj);
    GLuint white = test::makeTexture(1, 1, {255, 255, 255, 255});
    programs.bindTexture(white);
    programs.drawStreamed(quad(in), GL_TRIANGLES);
    std::vector<float> plain = target.floats();
    EXPECT_NEAR(plain[0], 0.5, tolerance);
    EXPECT_NEAR(plain[3], 0.49, tolerance);
    glDeleteTextures(1, &white);
}

TEST_F(WorldProgramPixels, ClipPlanesCutTheQuadAndCountsAboveEightKeepEight) {
    GLWorldProgram programs;
    ShadingInput in = with(0);
    // Nine planes: x >= 0 first, then eight that keep everything; the ninth would cut all away.
    std::vector<float> planes = {1, 0, 0, 0};
    for (int i = 1; i < 8; ++i)
        planes.insert(planes.end(), {0, 0, 0, 1});
    planes.insert(planes.end(), {0, 0, 0, -1});
    programs.flags(0);
    // draw() sets no clip planes, so these stay in force for it. A plane keeps points whose
    // distance is not negative: (0, 0, 0, 1) gives 1 everywhere and (0, 0, 0, -1) gives -1
    // everywhere, so the right half survives only if the plane at index 8 is dropped.
    programs.clipPlanes(planes.data(), 9);
    // GL ignores a clip distance written by the shader until it is enabled, so the test enables
    // all eight itself.
    for (int i = 0; i < 8; ++i)
        glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
    std::vector<float> pixels = draw(programs, in);
    // Column 1 lies at x = -0.15625 and column 6 at x = 0.15625.
    EXPECT_EQ(pixels[(4 * targetSize + 1) * 4], 0.0f); // left half clipped
    EXPECT_EQ(pixels[(4 * targetSize + 6) * 4], 1.0f); // right half kept
}

} // namespace
} // namespace hv

namespace hv {
namespace {

// Bilinear sampling of a square RGBA8 texture with clamped edges, as LINEAR filtering does.
double bilinear(const std::vector<uint8_t>& texels, int size, double u, double v, int channel) {
    // Texel centres lie at half steps, hence the shift. For u = 0 and size 4, x is -0.5: floor
    // gives -1, the weight is 0.5, and both neighbours, -1 and 0, read texel 0.
    const double x = u * size - 0.5, y = v * size - 0.5;
    const double x0 = std::floor(x), y0 = std::floor(y);
    const double fx = x - x0, fy = y - y0;
    auto at = [&](double tx, double ty) {
        const int cx = std::clamp(static_cast<int>(tx), 0, size - 1);
        const int cy = std::clamp(static_cast<int>(ty), 0, size - 1);
        return texels[static_cast<size_t>((cy * size + cx) * 4 + channel)] / 255.0;
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// The cubic B-spline of the lightmap from four bilinear samples.
double bicubic(const std::vector<uint8_t>& texels, int size, double u, double v, int channel) {
    double c0[2], c1[2], s0[2], s1[2];
    const double uv[2] = {u, v};
    for (int axis = 0; axis < 2; ++axis) {
        double t = uv[axis] * size - 0.5;
        const double f = t - std::floor(t);
        t -= f;
        // Weights of the texels t - 1 to t + 2, which add up to 1. With f = 0 they are 1/6, 4/6,
        // 1/6 and 0.
        const double w0 = (1 - 3 * f + 3 * f * f - f * f * f) / 6, w1 = (4 - 6 * f * f + 3 * f * f * f) / 6;
        const double w2 = (1 + 3 * f + 3 * f * f - 3 * f * f * f) / 6, w3 = f * f * f / 6;
        // Each pair of weights becomes one bilinear fetch: sampled at the fraction w1 / (w0 + w1)
        // between two texels, the filter mixes both in the right proportion, and the sum then
        // scales the result. For f from 0 to 1 neither sum drops below 1/6, so the divisions below
        // never meet a zero.
        s0[axis] = w0 + w1;
        s1[axis] = w2 + w3;
        c0[axis] = (t - 0.5 + w1 / s0[axis]) / size;
        c1[axis] = (t + 1.5 + w3 / s1[axis]) / size;
    }
    auto s = [&](double x, double y) { return bilinear(texels, size, x, y, channel); };
    return (s(c0[0], c0[1]) * s0[0] + s(c1[0], c0[1]) * s1[0]) * s0[1] +
           (s(c0[0], c1[1]) * s0[0] + s(c1[0], c1[1]) * s1[0]) * s1[1];
}

TEST_F(WorldProgramPixels, SmoothLightmapsFollowTheCubicBSpline) {
    // The GPU's bilinear weights have 8 bits: one 8-bit step of tolerance.
    constexpr double filteredTolerance = 1.0 / 255.0;
    GLWorldProgram programs;
    constexpr int lightmapSize = 4;
    std::vector<uint8_t> texels;
    // Red changes strongly between neighbours: texel 0 is 100, the one beside it 114 and the one
    // in the next row 156. At pixel 0 the spline therefore gives about 104.6, far enough from the
    // plain 100 for the final check.
    for (int i = 0; i < lightmapSize * lightmapSize; ++i)
        texels.insert(texels.end(),
                      {static_cast<uint8_t>(100 + 2 * (7 * i % 30)), static_cast<uint8_t>(120 - i), 50, 255});
    test::RenderTarget target(targetSize, targetSize, GL_RGBA32F);
    GLuint lightmap = test::makeTexture(lightmapSize, lightmapSize, texels);
    // These calls act on the texture that makeTexture left bound. Replacing sixteen texels by four
    // samples needs linear filtering, and clamping matches what bilinear() does at the edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const float viewProj[16] = {1 / quadHalf, 0, 0, 0, 0, 1 / quadHalf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    programs.flags(ShaderFlags::LightmapOnly);
    programs.viewProjection(viewProj);
    programs.lightmapOptions(true, 380.0f);
    programs.bindLightmap(lightmap);
    std::vector<WorldVertex> vertices = quad(ShadingInput{});
    for (WorldVertex& v : vertices) {
        // Stretches the lightmap over the whole quad, so pixel i samples u = (i + 0.5) / 8 and a
        // texel spans two pixels.
        v.lightmapUv[0] = v.position[0] > 0 ? 1.0f : 0.0f;
        v.lightmapUv[1] = v.position[1] > 0 ? 1.0f : 0.0f;
    }
    programs.drawStreamed(vertices, GL_TRIANGLES);
    std::vector<float> pixels = target.floats();
    for (int j = 0; j < targetSize; ++j) {
        for (int i = 0; i < targetSize; ++i) {
            const double u = (i + 0.5) / targetSize, v = (j + 0.5) / targetSize;
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(pixels[static_cast<size_t>((j * targetSize + i) * 4 + c)],
                            bicubic(texels, lightmapSize, u, v, c), filteredTolerance)
                    << "pixel " << i << "," << j << " channel " << c;
            }
        }
    }
    // Not the plain sample: the filter smooths the texel steps.
    EXPECT_GT(std::abs(pixels[0] - texels[0] / 255.0), 3 * filteredTolerance);
    glDeleteTextures(1, &lightmap);
}

} // namespace
} // namespace hv
