/*
 * Turns a texture's flag properties into a line of text and works out the size of its preview.
 * Both functions just compute from their arguments and change nothing. The order of the flag table
 * is the order of the words in the text.
 */
#include "editor/panels/TextureInfo.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cstdint>

namespace hv::editor {

std::string textureFlagsText(const UObject& texture) {
    struct Flag {
        // The offset is held by reference, so the table refers to the offset variables themselves
        // rather than to copies.
        const uint64_t& offset;
        const char* name;
    };
    namespace t = offsets::Texture;
    const Flag flags[] = {
        {t::bInvisible, "Invisible"},
        {t::bMasked, "Masked"},
        {t::bTransparent, "Transparent"},
        {t::bNotSolid, "NotSolid"},
        {t::bEnvironment, "Environment"},
        {t::bSemisolid, "Semisolid"},
        {t::bModulate, "Modulate"},
        {t::bFakeBackdrop, "FakeBackdrop"},
        {t::bTwoSided, "TwoSided"},
        {t::bAutoUPan, "AutoUPan"},
        {t::bAutoVPan, "AutoVPan"},
        {t::bNoSmooth, "NoSmooth"},
        {t::bBigWavy, "BigWavy"},
        {t::bSmallWavy, "SmallWavy"},
        {t::bWaterWavy, "WaterWavy"},
        {t::bCloudWavy, "CloudWavy"},
        {t::bUnlit, "Unlit"},
        {t::bMirrored, "Mirrored"},
        {t::bRealtime, "Realtime"},
        {t::bParametric, "Parametric"},
    };
    std::string text;
    for (const Flag& flag : flags)
        if (scriptBoolAt(texture, flag.offset))
            text += (text.empty() ? "" : " ") + std::string(flag.name);
    return text.empty() ? "None" : text;
}

std::pair<float, float> texturePreviewSize(float width, float height) {
    const float longer = std::max(width, height);
    // A 1024 x 512 texture gets scale 0.25 and is shown at 256 x 128, while 64 x 64 keeps scale 1.
    // Sizes of zero skip the division.
    const float scale = longer > 0.0f ? std::min(256.0f / longer, 1.0f) : 1.0f;
    return {width * scale, height * scale};
}

} // namespace hv::editor
