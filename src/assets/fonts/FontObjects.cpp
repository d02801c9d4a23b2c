// Paths of the font files, and the making and replacing of font objects.
#include "assets/fonts/FontCommands.h"

#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/UFont.h"

#include <string>

namespace hv::compiler {

std::filesystem::path fontGlyphListPath(const std::filesystem::path& base, std::string_view font) {
    return base / "Fonts" / (std::string(font) + ".txt");
}

std::filesystem::path fontPagePath(const std::filesystem::path& base, std::string_view font, uint32_t page) {
    return base / "Fonts" / (std::string(font) + "_" + std::to_string(page) + ".pcx");
}

UFont* newFontObject(UObject* outer, std::string_view name) {
    return dynamic_cast<UFont*>(
        newObject(intrinsicClass(Name("Font")), outer, Name(name), ObjectFlags::Asset));
}

void settleNewFont(UFont* font, UObject* replaced, bool complete) {
    if (complete) {
        if (replaced && replaced != font && !replaced->pendingKill)
            markObjectDeleted(replaced);
        return;
    }
    if (!font)
        return;
    // Copy the list first: retiring may not add objects, but the walk must not depend on that.
    const std::vector<UObject*> objects = allObjects();
    for (UObject* object : objects)
        if (object && object->outer == font && !object->pendingKill)
            markObjectDeleted(object);
    markObjectDeleted(font);
}

} // namespace hv::compiler
