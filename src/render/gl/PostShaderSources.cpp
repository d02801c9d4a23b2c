/*
 * Holds the GLSL for passes that work in screen space: edge smoothing, a gamma curve and an
 * ambient occlusion chain. The chain runs in order: the pack pass joins depth and mask in one
 * integer, the occlusion pass swaps the mask byte for visibility, the blur pass averages that byte
 * along uDirection, and the composite pass reads the result as an ordinary float texture. The
 * packed layout is shared by the first three, so a change to its bits must be made in all of them.
 * The shaders take their position from gl_FragCoord and need no varyings.
 */
#include "render/gl/PostShaderSources.h"

namespace hv {

// Blurs along an edge, found from the lumas of the pixel and its four diagonal neighbours. With 0
// on the left and 1 on the right, dir is (0, -2), reduce is 0.0625 and scale 16, so dir clamps to
// 8 pixels straight along the edge. The floor of 1/128 in reduce keeps flat areas from dividing by
// zero. The wide four-tap mix b is dropped for the narrow a when its luma leaves the local range,
// which means it has reached across another edge.
const char* const fxaaFragmentSource = R"(#version 330 core
uniform sampler2D uFrame;
uniform vec2 uInverseSize;
out vec4 fragColor;

float luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

vec3 at(vec2 uv) {
    return texture(uFrame, uv).rgb;
}

void main() {
    vec2 uv = gl_FragCoord.xy * uInverseSize;
    float lM = luma(at(uv));
    float lNW = luma(at(uv + vec2(-1.0, -1.0) * uInverseSize));
    float lNE = luma(at(uv + vec2(1.0, -1.0) * uInverseSize));
    float lSW = luma(at(uv + vec2(-1.0, 1.0) * uInverseSize));
    float lSE = luma(at(uv + vec2(1.0, 1.0) * uInverseSize));
    float lumaMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lumaMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uInverseSize;
    vec3 a = 0.5 * (at(uv + dir * (1.0 / 3.0 - 0.5)) + at(uv + dir * (2.0 / 3.0 - 0.5)));
    vec3 b = a * 0.5 + 0.25 * (at(uv - dir * 0.5) + at(uv + dir * 0.5));
    float lB = luma(b);
    fragColor = vec4((lB < lumaMin || lB > lumaMax) ? a : b, 1.0);
}
)";

// Fetches by pixel coordinate without filtering, so the target must line up with uFrame texel for
// texel. An exponent of 1 leaves the colour as it is.
const char* const gammaFragmentSource = R"(#version 330 core
uniform sampler2D uFrame;
uniform float uExponent;
out vec4 fragColor;

void main() {
    vec3 c = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0).rgb;
    fragColor = vec4(pow(c, vec3(uExponent)), 1.0);
}
)";

// Packed texel: linear depth in 1/256 units in bits 8 to 31, a mask or visibility byte in bits 0 to 7.
const char* const ssaoPackFragmentSource = R"(#version 330 core
uniform sampler2D uDepth;
uniform sampler2D uMask;
uniform vec3 uLinearize;
uniform int uDivisor;
out uint fragPacked;

void main() {
    ivec2 source = ivec2(gl_FragCoord.xy) * uDivisor;
    float d = texelFetch(uDepth, source, 0).r;
    float depth = uLinearize.x / (uLinearize.y - d * uLinearize.z);
    uint mask = uint(texelFetch(uMask, source, 0).r * 255.0 + 0.5);
    fragPacked = (uint(min(depth * 256.0, 16777215.0)) << 8) | mask;
}
)";

// Estimates visibility from taps on a spiral turned by a per-pixel angle. Of the two neighbours on
// each axis the one nearer in depth gives the edge, so the normal does not straddle a silhouette.
// Subtracting 2.0 ignores taps within two units of the surface plane, and taps off the screen
// count in neither sum. At full strength a mean occlusion of 85 out of 255 already brings
// visibility to 0; receivers above 128 get half. Skipped pixels write 255, depth zero and fully
// visible, while others keep their depth bits for the blur.
const char* const ssaoOcclusionFragmentSource = R"(
uniform usampler2D uPacked;
uniform vec4 uUnproject;
out uint fragPacked;

const float radius = 40.0;
// About 137.5 degrees.
const mat2 turn = mat2(-0.7373689, 0.6754903, -0.6754903, -0.7373689);

vec3 viewPosition(ivec2 p, uint v) {
    float z = float(v >> 8) / 256.0;
    return vec3((vec2(p) * uUnproject.xy + uUnproject.zw) * z, z);
}

vec3 viewPositionAt(ivec2 p) {
    return viewPosition(p, texelFetch(uPacked, p, 0).r);
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(uPacked, 0);
    uint centre = texelFetch(uPacked, pixel, 0).r;
    uint receiver = centre & 255u;
    float reach = radius * 256.0 / (float(centre >> 8) * uUnproject.y);
    if (receiver < 3u || reach < 1.0) {
        fragPacked = 255u;
        return;
    }
    vec3 position = viewPosition(pixel, centre);
    vec3 edgeX = vec3(0.0);
    vec3 edgeY = vec3(0.0);
    if (pixel.x + 1 < size.x)
        edgeX = viewPositionAt(pixel + ivec2(1, 0)) - position;
    if (pixel.y + 1 < size.y)
        edgeY = viewPositionAt(pixel + ivec2(0, 1)) - position;
    if (pixel.x > 0) {
        vec3 left = position - viewPositionAt(pixel - ivec2(1, 0));
        if (edgeX == vec3(0.0) || abs(left.z) < abs(edgeX.z))
            edgeX = left;
    }
    if (pixel.y > 0) {
        vec3 below = position - viewPositionAt(pixel - ivec2(0, 1));
        if (edgeY == vec3(0.0) || abs(below.z) < abs(edgeY.z))
            edgeY = below;
    }
    vec3 normal = normalize(cross(edgeX, edgeY));
    if (dot(normal, position) > 0.0)
        normal = -normal;
    reach = min(reach, 0.15 * float(size.y)) / float(SAMPLES);

    float angle = 6.28318530718 * fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec2 direction = vec2(cos(angle), sin(angle));
    float occlusion = 0.0;
    float count = 0.0;
    for (int i = 0; i < SAMPLES; ++i) {
        ivec2 tap = pixel + ivec2(floor(direction * reach * (float(i) + 0.5) + 0.5));
        direction = turn * direction;
        ivec2 inside = clamp(tap, ivec2(0), size - 1);
        float valid = inside == tap ? 1.0 : 0.0;
        uint v = texelFetch(uPacked, inside, 0).r;
        vec3 offset = viewPosition(inside, v) - position;
        float d2 = dot(offset, offset);
        float cosine = (dot(offset, normal) - 2.0) / sqrt(d2 + 0.0001);
        occlusion += valid * max(cosine, 0.0) * max(1.0 - d2 / (radius * radius), 0.0) * float(v & 255u);
        count += valid;
    }
    float strength = receiver > 128u ? 0.5 : 1.0;
    float visibility = 1.0 - occlusion * strength * 3.0 / (255.0 * max(count, 1.0));
    fragPacked = (centre & 0xFFFFFF00u) | uint(clamp(visibility, 0.0, 1.0) * 255.0 + 0.5);
}
)";

// Nine Gaussian taps, each weighted down by its depth difference and cut off at 5% of the centre
// depth: at depth 1000 a tap 25 units away keeps half its weight and one 50 away has none. The
// centre tap always weighs 1, so the division is never by zero. Without RESOLVE the depth is
// written back, because a following blur pass needs it for the same test.
const char* const ssaoBlurFragmentSource = R"(
uniform usampler2D uOcclusion;
uniform vec2 uDirection;
#ifdef RESOLVE
out vec4 fragColor;
#else
out uint fragPacked;
#endif

const float kernel[5] = float[5](1.0, 0.8824969, 0.6065307, 0.3246525, 0.1353353);

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(uOcclusion, 0);
    uint centre = texelFetch(uOcclusion, pixel, 0).r;
    float depth = float(centre >> 8);
    float result = 255.0;
    if (depth > 0.0) {
        float tolerance = 1.0 / (depth * 0.05);
        float total = 0.0;
        float weights = 0.0;
        for (int i = -4; i <= 4; ++i) {
            ivec2 p = clamp(pixel + ivec2(uDirection) * i, ivec2(0), size - 1);
            uint tap = texelFetch(uOcclusion, p, 0).r;
            float weight = kernel[abs(i)] * max(0.0, 1.0 - abs(float(tap >> 8) - depth) * tolerance);
            total += float(tap & 255u) * weight;
            weights += weight;
        }
        result = total / weights;
    }
#ifdef RESOLVE
    fragColor = vec4(result / 255.0);
#else
    fragPacked = (centre & 0xFFFFFF00u) | uint(result + 0.5);
#endif
}
)";

// The occlusion texture may differ in size from the target, so uMapping turns the pixel position
// into its coordinates, while the mask is fetched texel for texel. The 0.01 limit matches the
// receiver test of the occlusion pass: 2/255 is below it and 3/255 above.
const char* const ssaoCompositeFragmentSource = R"(#version 330 core
uniform sampler2D uOcclusion;
uniform sampler2D uMask;
uniform vec4 uMapping;
out vec4 fragColor;

void main() {
    float occlusion = texture(uOcclusion, gl_FragCoord.xy * uMapping.xy + uMapping.zw).r;
    float receiver = texelFetch(uMask, ivec2(gl_FragCoord.xy), 0).r;
    float r = receiver < 0.01 ? 1.0 : occlusion;
    fragColor = vec4(r, r, r, 1.0);
}
)";

} // namespace hv
