// "findtexture" and "texgroup": the Textures tab driven by the command language.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"
#include "editor/panels/ObjectNames.h"
#include "editor/surfaces/SurfacePanel.h"

#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"

#include <algorithm>

namespace hv::editor {

// Shows the texture of the lowest selected surface in the grid: its package, its group, current and
// scrolled into view.
bool Browsers::findTexture() {
    if (!document_.level() || !document_.level()->model || document_.selection().surfaces().empty())
        return false;
    const BspSurf* surface = firstSelectedSurface(document_);
    UObject* texture = surface ? surface->texture : nullptr;
    if (!texture) {
        document_.setStatus("surface has no texture");
        return false;
    }
    const std::string package = texture->outermost()->name.str();
    // A package already shown is not listed again. When it differs, this must precede the group
    // choice, which searches the group list of the package on show.
    if (package != content_.texturePackage)
        packageTextures(package);
    // Goes through the "texgroup" verb registered below. A texture outside any group has an empty
    // path, which chooseTextureGroup looks up just as it does "(none)".
    host_.command("texgroup " + groupPath(*texture));
    document_.setCurrentTexture(texture);
    // Only a request: thumbnailGrid scrolls to the texture and clears the flag when it next draws
    // that cell.
    revealCurrentTexture = true;
    if (host_.showTab)
        host_.showTab("textures");
    document_.setStatus("found " + texture->pathName());
    return true;
}

// Turns a label into an index of textureGroups. With the groups "" and "Walls", "(none)" gives 0
// and "Walls" gives 1; "(all)" and an unknown name give -1, which shows everything.
void Browsers::chooseTextureGroup(const std::string& argument) {
    const std::string key = argument == "(none)" ? std::string() : argument;
    const auto found = std::find(textureGroups.begin(), textureGroups.end(), key);
    textureGroup = argument != "(all)" && found != textureGroups.end()
                       ? static_cast<int32_t>(found - textureGroups.begin())
                       : -1;
}

// The handlers capture this, so the Browsers object must outlive their use by the table.
// "texgroup" reports success even for an unknown group, since that falls back to all.
void Browsers::registerVerbs(VerbTable& verbs) {
    verbs.add("browsers", {"findtexture"}, [this](const CommandLine&) { return findTexture(); });
    verbs.add("browsers", {"texgroup"}, [this](const CommandLine& line) {
        chooseTextureGroup(line.rest);
        return true;
    });
}

} // namespace hv::editor
