/*
 * Keeps the registered verbs in the fixed order of the command language, whatever order the
 * modules register in. One word list serves as both the set of permitted verbs and their ranking.
 * Registration looks up a word's position there, refuses unknown or taken words, and inserts the
 * row where the ranks stay ascending. Lookup is a linear scan for the exact text, which
 * registration also uses to detect duplicates.
 */
#include "editor/commands/VerbTable.h"

#include <algorithm>
#include <stdexcept>

namespace hv::editor {

namespace {

// A word's position is its rank, so moving an entry changes the order of the rows. A new verb has
// to be listed here before a module can register it.
constexpr const char* languageVerbs[] = {
    "shapeeditor", "shape", "floorlofter", "floor", "heightmap", "heightmapdialog", "addspecialdialog",
    "addzone",
    "davizoz",
    "mapcheck", "result", "find", "findnext", "levelprops", "setinfo", "use", "log",
    "open",
    "viewmode", "viewkind", "maximize", "showpaths", "showicons",
    "selectall", "selectnone", "selectinvert", "selectclass", "selectadd", "selecttoggle", "boxselect", "copy",
    "cut", "paste", "addat", "exportt3d", "importt3d", "hide", "unhide", "zclip",
    "editmode", "extrude", "gizmo",
    "openfile",
    "loadclass", "setdefault", "classmenu", "classdefaults", "exportclass", "deleteclass",
    "editscript",
    "compilescripts",
    "newclass", "exportscripts", "savepackage",
    "builder",
    "new",
    "save",
    "saveas",
    "play",
    "undo", "redo",
    "select",
    "move", "moveto", "rotate",
    "set",
    "add", "duplicate", "delete", "cube", "cylinder", "sheet", "csgadd", "csgsubtract", "addspecial",
    "intersect", "deintersect", "addmover",
    "brushbuild",
    "brushexport", "brushimport", "rebuild", "rebuildgeometry", "rebuildbsp", "light",
    "brush", "mover", "vertexmode", "vertexmove", "clipmode", "clipmarker", "clip",
    "paths",
    "polyselect",
    "texprops", "texusers", "findtexture", "texgroup",
    "surfpan", "surfpanabs", "surfscale", "surfrotate", "surfalign", "surfflags", "surfdetail",
    "grid",
    "rotgrid",
    "bspoptions",
    "surface",
    "texture",
    "applytexture",
    "camera",
    "zoom",
    "tab",
    "textureimport", "texturenew", "audioimport", "meshimport", "assetexec", "savecontent", "browsetextures",
    "browsesounds", "browsemusic", "browsemeshes", "playsound", "stopsound", "playmusic", "stopmusic",
    "showmesh", "meshseq", "meshframe", "meshplay", "meshview", "paintfractal", "contentdialog",
};

// SIZE_MAX marks a word that is not in the list; no real index can reach it.
size_t rankOf(const std::string& verb) {
    const auto* end = std::end(languageVerbs);
    const auto* found = std::find(std::begin(languageVerbs), end, verb);
    return found == end ? SIZE_MAX : static_cast<size_t>(found - std::begin(languageVerbs));
}

} // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const char* const> commandLanguageVerbs() {
    return languageVerbs;
}

// Words are added one by one, so if a later word throws, the earlier ones of the same call remain
// registered. Each row holds its own copy of the handler.
void VerbTable::add(const std::string& owner, std::initializer_list<const char*> verbs,
                    const VerbHandler& handler) {
    for (const char* verb : verbs) {
        const size_t rank = rankOf(verb);
        if (rank == SIZE_MAX)
            throw std::logic_error(std::string("not a verb of the command language: ") + verb);
        // This also sees rows added earlier in the same call, so a word repeated within one list
        // throws too.
        if (find(verb))
            throw std::logic_error(std::string("verb registered twice: ") + verb);
        // Finds the first row that ranks after the new verb. If "grid" is already present,
        // "select" goes in before it, while "rotgrid" finds no such row and goes at the end.
        const auto at = std::find_if(rows_.begin(), rows_.end(),
                                     [&](const VerbRow& row) { return rankOf(row.verb) > rank; });
        rows_.insert(at, VerbRow{verb, owner, handler});
    }
}

// The pointer refers into the vector, so a later add may invalidate it; use it before registering
// more verbs.
const VerbRow* VerbTable::find(const std::string& verb) const {
    for (const VerbRow& row : rows_) {
        if (row.verb == verb)
            return &row;
    }
    return nullptr;
}

} // namespace hv::editor
