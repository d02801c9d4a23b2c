/*
 * Answers by name which classes are intrinsic, which package owns them and which parent they
 * derive from, out of three constant tables. The two class-name lists are scanned from the front
 * and expect a name already in lower case, while the parent lookup ignores case itself and goes
 * through an index by key length, built on first use. A name such as viewport can stand in both a
 * class-name list and the parents table, since owner and parent are separate questions.
 */
#include "package/IntrinsicClassTables.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hv {

const std::array<std::string_view, 25> intrinsicEngineClassNames = {
    "primitive",    "mesh",        "lodmesh",    "model",         "polys",
    "level",        "levelbase",   "sound",      "music",         "palette",
    "font",         "viewport",    "client",     "player",        "netconnection",
    "netdriver",    "engine",      "renderbase", "renderdevice",  "audiosubsystem",
    "eventmanager", "aieventtype", "aievent",    "aisenderevent", "aireceiverevent",
};

const std::array<std::string_view, 1> intrinsicEditorClassNames = {"transbuffer"};

// A parent need not be a key here: viewport leads to Player, which has no entry of its own and so
// derives from Core.Object, while classproperty leads to ObjectProperty, whose entry leads on to
// Property.
const std::array<IntrinsicClassParent, 43> intrinsicClassParents = {{
    {"field", "Object"},
    {"struct", "Field"},
    {"function", "Struct"},
    {"state", "Struct"},
    {"class", "State"},
    {"const", "Field"},
    {"enum", "Field"},
    {"property", "Field"},
    {"byteproperty", "Property"},
    {"intproperty", "Property"},
    {"boolproperty", "Property"},
    {"floatproperty", "Property"},
    {"objectproperty", "Property"},
    {"classproperty", "ObjectProperty"},
    {"nameproperty", "Property"},
    {"strproperty", "Property"},
    {"stringproperty", "Property"},
    {"structproperty", "Property"},
    {"arrayproperty", "Property"},
    {"fixedarrayproperty", "Property"},
    {"mapproperty", "Property"},
    {"pointerproperty", "Property"},
    {"textbuffer", "Object"},
    {"package", "Object"},
    {"linker", "Object"},
    {"linkerload", "Linker"},
    {"linkersave", "Linker"},
    {"system", "Subsystem"},
    {"language", "Object"},
    {"viewport", "Player"},
    {"lodmesh", "Mesh"},
    {"client", "Object"},
    {"aievent", "Object"},
    {"aisenderevent", "AIEvent"},
    {"aireceiverevent", "AIEvent"},
    {"netconnection", "Player"},
    {"netdriver", "Subsystem"},
    {"audiosubsystem", "Subsystem"},
    {"renderbase", "Subsystem"},
    {"renderdevice", "Subsystem"},
    {"mesh", "Primitive"},
    {"model", "Primitive"},
    {"level", "LevelBase"},
}};

bool isIntrinsicEngineClassName(std::string_view lowerName) {
    return std::find(intrinsicEngineClassNames.begin(), intrinsicEngineClassNames.end(), lowerName) !=
           intrinsicEngineClassNames.end();
}

bool isIntrinsicEditorClassName(std::string_view lowerName) {
    return std::find(intrinsicEditorClassNames.begin(), intrinsicEditorClassNames.end(), lowerName) !=
           intrinsicEditorClassNames.end();
}

namespace {

// The parents table's keys grouped by length: a name is compared only with the keys as long as it.
// Looked up at every step of an export's class chain.
using KeysByLength = std::array<std::vector<const IntrinsicClassParent*>, 32>;

const KeysByLength& keysByLength() {
    static const KeysByLength keys = [] {
        KeysByLength grouped;
        // The bounds check of at makes a key of 32 characters or more throw on the first lookup.
        // The stored pointers stay valid because the table is constant.
        for (const IntrinsicClassParent& entry : intrinsicClassParents)
            grouped.at(entry.className.size()).push_back(&entry);
        return grouped;
    }();
    return keys;
}

} // namespace

std::string_view intrinsicClassParent(std::string_view name) {
    const KeysByLength& keys = keysByLength();
    // Groups exist for lengths 0 to 31; a longer name cannot be a key and would index past the
    // array.
    if (name.size() >= keys.size())
        return {};
    for (const IntrinsicClassParent* entry : keys[name.size()]) {
        if (equalsIgnoreCase(entry->className, name))
            return entry->parent;
    }
    return {};
}

bool isIntrinsicClassName(std::string_view name) {
    // Folded here because the two list checks compare exactly.
    std::string lower = foldedCopy(name);
    return isIntrinsicEngineClassName(lower) || isIntrinsicEditorClassName(lower) ||
           !intrinsicClassParent(lower).empty();
}

} // namespace hv
