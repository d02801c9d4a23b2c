/*
 * Builds dotted names from chains of outers, sorts and collects objects by them, and adds small
 * text helpers. groupOuters does the walk for both displayName and groupPath, on which
 * lessByDisplayName and groupPaths rest.
 */
#include "editor/panels/ObjectNames.h"

#include "editor/commands/CommandText.h"

#include "core/ChainBounds.h"
#include "core/UObject.h"

#include <algorithm>
#include <set>

namespace hv::editor {

namespace {

// The outers between the object and its package, nearest first. Outer chains come from package data, so
// the walk is bounded.
std::vector<const UObject*> groupOuters(const UObject& object) {
    std::vector<const UObject*> outers;
    // Stops at the outer that has none itself, the package, and leaves it out: Obj in Pkg.A.B
    // gives B, A. The step limit also ends a chain that loops.
    for (const UObject* outer = object.outer;
         outer && outer->outer && outers.size() < static_cast<size_t>(maxChainSteps); outer = outer->outer)
        outers.push_back(outer);
    return outers;
}

} // namespace

std::string displayName(const UObject& object) {
    std::string text = object.name.str();
    // Nearest outer first, so each is put in front: Obj, B.Obj, A.B.Obj.
    for (const UObject* outer : groupOuters(object))
        text = outer->name.str() + "." + text;
    return text;
}

bool lessByName(const UObject* a, const UObject* b) {
    return a->name.str() < b->name.str();
}

// Names that differ only in ASCII case count as equal. Neither pointer may be null.
bool lessByDisplayName(const UObject* a, const UObject* b) {
    return toLower(displayName(*a)) < toLower(displayName(*b));
}

std::string groupPath(const UObject& object) {
    std::string path;
    for (const UObject* outer : groupOuters(object))
        path = path.empty() ? outer->name.str() : outer->name.str() + "." + path;
    return path;
}

std::vector<std::string> groupPaths(const std::vector<UObject*>& objects) {
    std::set<std::string> paths;
    for (const UObject* object : objects)
        if (object)
            paths.insert(groupPath(*object));
    // The set has already removed duplicates and sorted the paths.
    return {paths.begin(), paths.end()};
}

const char* textureFormatName(uint8_t format) {
    static constexpr const char* names[] = {"P8", "RGB32", "RGB64", "DXT1", "RGB24"};
    // The bounds test keeps a format of 5 or more from reading past the table.
    return format < std::size(names) ? names[format] : "Unknown";
}

void addUnique(std::vector<std::string>& list, const std::string& text) {
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

std::string quotedArgument(const std::string& key, const std::string& value) {
    return value.empty() ? std::string() : " " + key + "=\"" + value + "\"";
}

} // namespace hv::editor
