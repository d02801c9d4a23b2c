/*
 * Connects the builder words of the command line to the tools' state. The registered handlers hold
 * `this`, so this object must outlive the last command that the table runs. Window words only set
 * a flag, which the window code tests when it next draws; the shape, floor and height map words
 * wrap the rest of the line in a stream and hand the handler's result back. Adding a zone turns a
 * preset's name into a "csgadd" line for the host.
 */
#include "editor/builders/BuilderTools.h"

#include "editor/commands/CommandText.h"
#include "editor/commands/VerbTable.h"
#include "editor/level/Document.h"

namespace hv::editor {

// The document and the preset list are held by reference, so both must outlive this object.
BuilderTools::BuilderTools(Document& document, const std::vector<SpecialPreset>& presets, Host host)
    : document_(document), presets_(presets), host_(std::move(host)) {}

void BuilderTools::registerVerbs(VerbTable& verbs) {
    // A window word opens its window unless its argument is exactly "0"; the status stays.
    const auto windowVerb = [&](const char* verb, bool BuilderTools::*flag) {
        // `flag` is captured by value, since the handler runs long after this call has returned.
        verbs.add("builders", {verb}, [this, flag](const CommandLine& line) {
            this->*flag = line.rest != "0";
            return true;
        });
    };
    windowVerb("shapeeditor", &BuilderTools::showShapeEditor);
    windowVerb("floorlofter", &BuilderTools::showFloorLofter);
    windowVerb("heightmapdialog", &BuilderTools::showHeightMapDialog);
    windowVerb("addspecialdialog", &BuilderTools::showAddSpecialDialog);
    verbs.add("builders", {"shape"}, [this](const CommandLine& line) {
        std::istringstream in(line.rest);
        return shapeCommand(in);
    });
    verbs.add("builders", {"floor"}, [this](const CommandLine& line) {
        std::istringstream in(line.rest);
        return floorCommand(in);
    });
    verbs.add("builders", {"heightmap"}, [this](const CommandLine& line) {
        std::istringstream in(line.rest);
        return heightMapCommand(in);
    });
    verbs.add("builders", {"addzone"}, [this](const CommandLine& line) { return addZone(line.rest); });
}

bool BuilderTools::addZone(const std::string& name) {
    const std::string wanted = toLower(name);
    for (const SpecialPreset& zone : specialZonePresets()) {
        if (toLower(zone.name) != wanted)
            continue;
        // A failed command returns before the status is written here, so the status stays as the
        // command left it.
        if (!host_.command("csgadd " + std::to_string(zone.polyFlags)))
            return false;
        document_.setStatus(zone.name + " added; it takes effect the next time geometry is rebuilt");
        return true;
    }
    document_.setStatus("no advanced zone " + name);
    return false;
}

} // namespace hv::editor
