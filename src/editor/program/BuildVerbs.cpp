// "rebuild", "rebuildgeometry", "rebuildbsp" and "light": the level's geometry and lighting builds. None
// is an undo step; each reports its counts in the status and on standard error (the Log window).
#include "editor/program/Editor.h"
#include "editor/program/LevelVerbs.h"

#include "geometry/BuildContext.h"
#include "render/scene/SceneRenderer.h"
#include "world/build/LevelBuildContext.h"
#include "world/build/LevelRebuild.h"
#include "world/lighting/LightBuild.h"

#include <cstdio>
#include <unordered_set>

namespace hv::editor {

namespace {

void report(Document& document, const std::string& text) {
    document.setStatus(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

// The actors carry their zone references while a build runs and give them up again afterwards, also when
// the build throws.
class RegionsDuringBuild {
public:
    explicit RegionsDuringBuild(Document& document) : document_(document) { document_.restoreActorRegions(); }
    ~RegionsDuringBuild() { document_.stashActorRegions(); }
    RegionsDuringBuild(const RegionsDuringBuild&) = delete;
    RegionsDuringBuild& operator=(const RegionsDuringBuild&) = delete;

private:
    Document& document_;
};

// The editor's options with the steps of the verb: "rebuild" takes the BSP step from "Auto BSP".
RebuildOptions rebuildOptionsFor(const std::string& verb, const BspOptions& stored) {
    RebuildOptions options;
    options.csg = verb != "rebuildbsp";
    options.bsp = verb == "rebuildbsp" || (verb == "rebuild" && stored.bsp);
    options.splitMode = stored.mode;
    options.balance = stored.balance;
    options.makeZones = stored.zones;
    options.optimize = stored.optimize;
    return options;
}

bool rebuildVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    const RebuildOptions options = rebuildOptionsFor(line.verb, document.bspOptions());
    BuildContext build = levelBuildContext();
    RebuildResult result;
    // Marked first: a build that throws half-way has changed the level too.
    document.markChanged();
    {
        RegionsDuringBuild regions(document);
        result = rebuildGeometry(build, document.level(), options);
    }
    editor.refreshLevelViews();
    report(document, "geometry: " + std::to_string(result.brushCount) + " brushes, " +
                         std::to_string(result.nodeCount) + " nodes, " + std::to_string(result.surfCount) +
                         " surfaces, " + std::to_string(result.zoneCount) + " zones");
    return true;
}

// "light selected" lights with the primary selection only, or with no light at all when nothing is
// selected: an empty set, which is not the same as every light.
bool lightVerb(Editor& editor, const CommandLine& line) {
    Document& document = editor.document();
    std::unordered_set<const UObject*> chosen;
    const bool selectedOnly = line.rest == "selected";
    if (selectedOnly && document.selection().primary() != nullptr)
        chosen.insert(document.selection().primary());
    LightingStats stats;
    document.markChanged();
    {
        RegionsDuringBuild regions(document);
        stats = buildLighting(document.level(), selectedOnly ? &chosen : nullptr, &editor.buildPool());
    }
    if (editor.sceneRenderer())
        editor.sceneRenderer()->releaseLevel();
    report(document, "lighting: " + std::to_string(stats.lights) + " lights, " +
                         std::to_string(stats.lightMaps) + " lightmaps");
    return true;
}

} // namespace

void registerBuildVerbs(VerbTable& verbs, Editor& editor) {
    verbs.add("level", {"rebuild", "rebuildgeometry", "rebuildbsp"}, onEditor(editor, rebuildVerb));
    verbs.add("level", {"light"}, onEditor(editor, lightVerb));
}

} // namespace hv::editor
