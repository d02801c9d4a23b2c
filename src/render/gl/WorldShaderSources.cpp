/*
 * Holds the vertex and fragment stages that draw world surfaces. The vertex stage passes the world
 * position, normal, fog and colours on and works out texture coordinates and clip distances; the
 * fragment stage combines texture, lightmap, dynamic lights and fog. Both stages read uFlags, and
 * bit 32 ties them together: the vertex stage puts the detail fade into vColor, where the fragment
 * stage's detail branch expects it.
 */
#include "render/gl/WorldShaderSources.h"

namespace hv {

// Positions arrive in world space. The detail fade is 128/255 at the eye, 64/255 at half of
// uDetailDistance, and 0 from that distance on, where the fragment stage outputs plain 128/255
// grey. Clip distances from uClipCount upwards are set to 1.0, so a plane that is enabled but not
// in use cuts nothing.
const char* const worldVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec2 aLightUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aNormal;
layout(location = 5) in vec3 aFog;

uniform mat4 uViewProj;
uniform vec2 uPan;
uniform vec2 uScale;
uniform int uFlags;
uniform vec3 uEye;
uniform vec3 uForward;
uniform vec4 uClipPlanes[8];
uniform int uClipCount;
uniform float uDetailDistance;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vFog;
out vec2 vUV;
out vec2 vLightUV;
out vec4 vColor;
out float gl_ClipDistance[8];

void main() {
    vWorld = aPosition;
    vNormal = aNormal;
    vFog = aFog;
    vLightUV = aLightUV;
    vColor = aColor;
    vUV = aUV * uScale + uPan;
    if ((uFlags & 32) != 0) {
        // Detail textures fade out with depth along the view, in whole steps of 1/255.
        float depth = dot(aPosition - uEye, uForward);
        float fade = roundEven((1.0 - clamp(depth, 0.0, uDetailDistance) / uDetailDistance) * 128.0) / 255.0;
        vColor = vec4(128.0 / 255.0, 128.0 / 255.0, 128.0 / 255.0, fade);
    }
    for (int i = 0; i < 8; ++i)
        gl_ClipDistance[i] = i < uClipCount ? dot(uClipPlanes[i], vec4(aPosition, 1.0)) : 1.0;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The mask is written first because the detail (32) and lightmap-only (64) branches return early.
// Lightmap and dynamic light are summed, capped at 254/255 and doubled: 0.4 plus 0.3 scales the
// surface by 1.4. A light at half its radius has index 1023, v 0.5 and falloff 0.5.
// uLightDirection is compared with the direction from surface to light, so it must point back
// towards the light; a w of 1 or more means no cone. The smoothed lightmap folds sixteen spline
// weights into four fetches, which works only with linear filtering.
const char* const worldFragmentSource = R"(
uniform sampler2D uTexture;
uniform sampler2D uLightmap;
uniform int uFlags;
uniform vec4 uTint;
uniform int uLightCount;
uniform vec4 uLightPosition[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDirection[8];
uniform int uSmoothLightmap;
uniform float uOcclusion;

in vec3 vWorld;
in vec3 vNormal;
in vec3 vFog;
in vec2 vUV;
in vec2 vLightUV;
in vec4 vColor;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragMask;

// A cubic B-spline of the lightmap from four bilinear samples.
vec4 sampleLightmap(vec2 uv) {
    if (uSmoothLightmap == 0)
        return texture(uLightmap, uv);
    vec2 size = vec2(textureSize(uLightmap, 0));
    vec2 t = uv * size - 0.5;
    vec2 f = fract(t);
    t -= f;
    vec2 f2 = f * f;
    vec2 f3 = f2 * f;
    vec2 w0 = (1.0 - 3.0 * f + 3.0 * f2 - f3) / 6.0;
    vec2 w1 = (4.0 - 6.0 * f2 + 3.0 * f3) / 6.0;
    vec2 w2 = (1.0 + 3.0 * f + 3.0 * f2 - 3.0 * f3) / 6.0;
    vec2 w3 = f3 / 6.0;
    vec2 s0 = w0 + w1;
    vec2 s1 = w2 + w3;
    vec2 c0 = (t - 0.5 + w1 / s0) / size;
    vec2 c1 = (t + 1.5 + w3 / s1) / size;
    return (texture(uLightmap, vec2(c0.x, c0.y)) * s0.x + texture(uLightmap, vec2(c1.x, c0.y)) * s1.x) * s0.y +
           (texture(uLightmap, vec2(c0.x, c1.y)) * s0.x + texture(uLightmap, vec2(c1.x, c1.y)) * s1.x) * s1.y;
}

vec3 dynamicLight() {
    vec3 sum = vec3(0.0);
    vec3 n = normalize(vNormal);
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount)
            break;
        vec3 delta = uLightPosition[i].xyz - vWorld;
        float r = uLightPosition[i].w;
        // The index into a 4096-entry falloff table; the table ends at the radius.
        float index = floor(dot(delta, delta) * 4093.0 / (r * r) + 0.5);
        if (index >= 4096.0)
            continue;
        float v = sqrt((index + 1.0) / 4096.0);
        float falloff = 1.0 + 2.0 * v * v * v - 3.0 * v * v;
        vec3 d = normalize(delta);
        float attenuation = falloff * abs(dot(d, n));
        float coneCosine = uLightDirection[i].w;
        if (coneCosine < 1.0) {
            float cosine = dot(d, uLightDirection[i].xyz);
            if (cosine <= coneCosine)
                continue;
            float k = (cosine - coneCosine) / (1.0 - coneCosine);
            attenuation *= k * k;
        }
        sum += uLightColor[i].rgb * attenuation;
    }
    return sum;
}

void main() {
    fragMask = vec4(uOcclusion);
    if ((uFlags & 32) != 0) {
        fragColor = vec4(mix(vColor.rgb, texture(uTexture, vUV).rgb, vColor.a), 1.0);
        return;
    }
    if ((uFlags & 64) != 0) {
        fragColor = sampleLightmap(vLightUV);
        return;
    }
    vec4 c = (uFlags & 128) != 0 ? vec4(uTint.rgb, vColor.a * uTint.a) : vColor * uTint;
    vec4 texel = vec4(1.0);
    if ((uFlags & 1) != 0) {
        texel = texture(uTexture, vUV);
        c *= texel;
    }
#ifdef ALPHA_TEST
    if ((uFlags & 4) != 0 && c.a < 0.5)
        discard;
#endif
    vec3 dynamic = vec3(0.0);
    if ((uFlags & 16) != 0)
        dynamic = dynamicLight();
    if ((uFlags & 2) != 0)
        c.rgb = c.rgb * min(sampleLightmap(vLightUV).rgb + dynamic, vec3(254.0 / 255.0)) * 2.0;
    else if ((uFlags & 16) != 0)
        c.rgb = c.rgb + texel.rgb * uTint.rgb * dynamic * 2.0;
    fragColor = vec4(clamp(c.rgb + vFog, 0.0, 1.0), c.a);
}
)";

} // namespace hv
