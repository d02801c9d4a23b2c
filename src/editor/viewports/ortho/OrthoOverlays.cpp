// Path links and actor icons of the orthographic panes.
#include "editor/viewports/ortho/OrthoOverlays.h"

#include "editor/level/Document.h"
#include "editor/viewports/BrushOutlines.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "package/resources/ULevel.h"
#include "render/gl/GLTextureCache.h"
#include "render/surfaces/SurfaceTextures.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv {

namespace {

Vector locationOf(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Actor::Location);
}

} // namespace

// The result is built anew from the actors' current Locations on each call, so links follow actors
// that have moved.
std::vector<PathLine> pathLines(const ULevel* level) {
    std::vector<PathLine> lines;
    if (level == nullptr)
        return lines;
    for (const ReachSpec& reach : level->reachSpecs) {
        // The order matters: both pointers are tested before their propertyBlock is read, and all
        // of it before locationOf.
        if (!reach.start || !reach.end || reach.pruned != 0 || !reach.start->propertyBlock ||
            !reach.end->propertyBlock)
            continue;
        // A link that fails reachSpecShown is still returned, with passable false, and the panes
        // draw it in the other colour.
        lines.push_back({locationOf(*reach.start), locationOf(*reach.end), reachSpecShown(reach)});
    }
    return lines;
}

// The limits are inclusive: 18 by 39 passes. Flags of 1 pass as well, but 3 fails because the bit
// of value 2 is set.
bool reachSpecShown(const ReachSpec& reach) {
    return reach.collisionRadius >= 18 && reach.collisionHeight >= 39 && (reach.reachFlags & 2) == 0;
}

UTexture* actorIconTexture(const UObject& actor) {
    UTexture* texture = textureOf(scriptValueAt<UObject*>(actor, offsets::Actor::Texture));
    if (texture == nullptr)
        return nullptr;
    // Draw types 0, 1 and 7 show the texture whatever bHidden says. Type 2 does so only while the
    // actor has no Mesh; with one it leaves the switch like the remaining types.
    switch (scriptValueAt<uint8_t>(actor, offsets::Actor::DrawType)) {
    case 0:
    case 1:
    case 7:
        return texture;
    case 2:
        if (scriptValueAt<UObject*>(actor, offsets::Actor::Mesh) == nullptr)
            return texture;
        break;
    default:
        break;
    }
    return scriptBoolAt(actor, offsets::Actor::bHidden) ? texture : nullptr;
}

// A texture 32 wide at draw scale 1 gives 16 pixels at zoom 0.5; at zoom 0.1 it would give 3.2 and
// is raised to 6.
float iconSize(uint32_t textureWidth, float drawScale, float zoom) {
    return std::max(6.0f, static_cast<float>(textureWidth) * drawScale * zoom);
}

namespace editor {

void Viewports::drawOrthoPathLinks(ImDrawList* drawList, const OrthoView& view, const ImVec2& origin,
                                   const ImVec2& size) {
    if (!showLinks_ || document_.level() == nullptr)
        return;
    for (const PathLine& line : pathLines(document_.level()))
        drawList->AddLine(orthoToScreen(view, line.start, origin, size), orthoToScreen(view, line.end, origin, size),
                          line.passable ? passableLinkColour : otherLinkColour, 1.0f);
}

// The result tells orthoWindow whether an icon was drawn; on false it falls back to a plain
// square, so each early exit must come before any drawing.
bool Viewports::drawActorIcon(ImDrawList* drawList, UObject* actor, const ImVec2& p, float zoom) {
    if (!showActorIcons_ || actor == nullptr)
        return false;
    UTexture* texture = actorIconTexture(*actor);
    if (texture == nullptr)
        return false;
    const GLTextureEntry* entry = thumbnails_.maskedTextureFor(texture);
    if (entry == nullptr)
        return false;
    const float e = iconSize(texture->width(), scriptValueAt<float>(*actor, offsets::Actor::DrawScale), zoom);
    const float half = 0.5f * e;
    // The icon is centred on p and always square, as its edge comes from the texture's width
    // alone.
    drawList->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(entry->name)),
                       ImVec2(p.x - half, p.y - half), ImVec2(p.x + half, p.y + half), ImVec2(0, 0), ImVec2(1, 1));
    // Only the primary actor gets a frame, one pixel outside the icon.
    if (actor == document_.selection().primary())
        drawList->AddRect(ImVec2(p.x - half - 1, p.y - half - 1), ImVec2(p.x + half + 1, p.y + half + 1),
                          editor::selectionColour, 0.0f, 0, 1.0f);
    return true;
}

} // namespace editor

} // namespace hv
