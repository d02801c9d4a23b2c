/*
 * Recomputes on the CPU the colour of one fragment of the world programs. The detail and
 * lightmap-only modes return early; otherwise the colour is built up from vertex colour, tint and
 * texel, may be discarded by the alpha test, and then takes light and fog. Dynamic lights are
 * summed separately, and that sum either joins the lightmap or lights the surface alone. No state
 * is kept between calls.
 */
#include "WorldShading.h"

#include <algorithm>
#include <cmath>

namespace hv::test {

namespace {

std::array<double, 3> dynamicSum(const ShadingInput& in, double x, double y) {
    std::array<double, 3> sum{0, 0, 0};
    for (size_t i = 0; i < std::min<size_t>(in.lights.size(), 8); ++i) {
        const DeviceLight& light = in.lights[i];
        const double delta[3] = {light.position[0] - x, light.position[1] - y, light.position[2] - 0.0};
        const double r = light.radius;
        const double dd = delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2];
        // Squared distance is rounded to a step of the falloff curve. With radius 100 and distance
        // 50, 2500 * 4093 / 10000 gives step 1023, v is 0.5 and the falloff is 0.5. A point
        // exactly at the radius lands on 4093 and still counts.
        const double index = std::floor(dd * 4093.0 / (r * r) + 0.5);
        if (index >= 4096.0)
            continue;
        const double v = std::sqrt((index + 1.0) / 4096.0);
        const double falloff = 1.0 + 2.0 * v * v * v - 3.0 * v * v;
        const double length = std::sqrt(dd);
        const double d[3] = {delta[0] / length, delta[1] / length, delta[2] / length};
        // The quad's normal is +z, so d[2] is the cosine of incidence; the absolute value lights
        // both sides alike.
        double attenuation = falloff * std::abs(d[2]);
        // A cone cosine of 1 or more means no cone, which also keeps 1 - coneCosine above zero
        // below. Since d runs from the point to the light, the direction must point that way too.
        // With a cone cosine of 0.5, a cosine of 0.75 gives k = 0.5 and a quarter of the light.
        if (light.coneCosine < 1.0f) {
            const double cosine =
                d[0] * light.direction[0] + d[1] * light.direction[1] + d[2] * light.direction[2];
            if (cosine <= light.coneCosine)
                continue;
            const double k = (cosine - light.coneCosine) / (1.0 - light.coneCosine);
            attenuation *= k * k;
        }
        for (int c = 0; c < 3; ++c)
            sum[c] += light.color[c] * attenuation;
    }
    return sum;
}

} // namespace

std::optional<std::array<double, 4>> shadeReference(const ShadingInput& in, double x, double y,
                                                    bool alphaTestProgram) {
    std::array<double, 4> texel, lightmap;
    for (int c = 0; c < 4; ++c) {
        texel[c] = in.texel[c] / 255.0;
        lightmap[c] = in.lightmap[c] / 255.0;
    }
    if (in.flags & ShaderFlags::Detail) {
        const double depth = (0.0 - in.eye[0]) * in.forward[0] + (0.0 - in.eye[1]) * in.forward[1] +
                             (0.0 - in.eye[2]) * in.forward[2];
        // The weight is rounded to whole 255ths: at half the detail distance it is 64 / 255, and
        // from the full distance on it is 0, which leaves plain grey.
        const double fade =
            std::nearbyint((1.0 - std::clamp<double>(depth, 0.0, in.detailDistance) / in.detailDistance) *
                           128.0) /
            255.0;
        std::array<double, 4> out{};
        for (int c = 0; c < 3; ++c)
            out[c] = 128.0 / 255.0 + (texel[c] - 128.0 / 255.0) * fade;
        out[3] = 1.0;
        return out;
    }
    if (in.flags & ShaderFlags::LightmapOnly)
        return lightmap;
    std::array<double, 4> c{};
    for (int i = 0; i < 4; ++i)
        c[i] = in.color[i] * in.tint[i];
    // The tint replaces the vertex colour in RGB, but alpha remains the product of both.
    if (in.flags & ShaderFlags::TintColor)
        c = {in.tint[0], in.tint[1], in.tint[2], in.color[3] * in.tint[3]};
    // White stands in for a missing texture, because the dynamic light term below multiplies by t
    // in either case.
    std::array<double, 4> t{1, 1, 1, 1};
    if (in.flags & ShaderFlags::Textured) {
        t = texel;
        for (int i = 0; i < 4; ++i)
            c[i] *= t[i];
    }
    // Alpha is tested after texturing and before lighting; exactly 0.5 passes.
    if (alphaTestProgram && (in.flags & ShaderFlags::AlphaTest) && c[3] < 0.5)
        return std::nullopt;
    std::array<double, 3> dynamic{0, 0, 0};
    if (in.flags & ShaderFlags::DynamicLights)
        dynamic = dynamicSum(in, x, y);
    for (int i = 0; i < 3; ++i) {
        // The capped sum is doubled, so a lightmap byte of 127 gives a factor of 254 / 255 and the
        // highest factor is 508 / 255. Without a lightmap the light is added to the unlit colour
        // instead, and the vertex colour does not scale it.
        if (in.flags & ShaderFlags::Lightmapped)
            c[i] = c[i] * std::min(lightmap[i] + dynamic[i], 254.0 / 255.0) * 2.0;
        else if (in.flags & ShaderFlags::DynamicLights)
            c[i] = c[i] + t[i] * in.tint[i] * dynamic[i] * 2.0;
        c[i] = std::clamp(c[i] + in.fog[i], 0.0, 1.0);
    }
    return c;
}

} // namespace hv::test
