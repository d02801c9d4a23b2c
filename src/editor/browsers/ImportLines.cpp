// The command lines the texture popups build, and the class list of the New Texture popup.
#include "editor/browsers/ImportFields.h"

#include "editor/panels/ObjectNames.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"

#include <algorithm>
#include <cstdio>

namespace hv::editor {

namespace {

// Turns a size index into an edge length, so index 8 gives 256. An index outside the table gives 0
// instead of reading past its end.
int32_t sizeAt(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < textureSizes.size()
               ? textureSizes[static_cast<size_t>(index)]
               : 0;
}

} // namespace

void refillImportPackage(ImportFields& fields, const std::string& shownPackage) {
    // snprintf cuts the name to the 63 characters the field holds and still ends it with a zero,
    // as the text input needs.
    std::snprintf(fields.package, sizeof fields.package, "%s",
                  shownPackage.empty() ? "MyTextures" : shownPackage.c_str());
}

std::string textureImportLine(const ImportFields& fields) {
    if (fields.file[0] == '\0' || fields.package[0] == '\0')
        return {};
    // MIPS is written in both states, while FLAGS appears only for a masked texture.
    return "textureimport" + quotedArgument("FILE", fields.file) + quotedArgument("PACKAGE", fields.package) +
           quotedArgument("GROUP", fields.group) + quotedArgument("NAME", fields.name) +
           " MIPS=" + (fields.mipmaps ? "1" : "0") + (fields.masked ? " FLAGS=2" : "") +
           quotedArgument("DETAIL", fields.detail);
}

std::string textureNewLine(const ImportFields& fields) {
    const int32_t index = fields.textureClassIndex;
    // The index may equal the list's size, which stands for no choice, so it is checked before the
    // class pointer is read.
    if (index < 0 || static_cast<size_t>(index) >= fields.textureClasses.size() ||
        fields.package[0] == '\0' || fields.name[0] == '\0')
        return {};
    return "texturenew" + quotedArgument("NAME", fields.name) +
           " CLASS=" + fields.textureClasses[static_cast<size_t>(index)]->pathName() +
           quotedArgument("PACKAGE", fields.package) + quotedArgument("GROUP", fields.group) +
           " USIZE=" + std::to_string(sizeAt(fields.newTextureWidth)) +
           " VSIZE=" + std::to_string(sizeAt(fields.newTextureHeight));
}

std::string soundImportLine(const ImportFields& fields) {
    if (fields.file[0] == '\0' || fields.package[0] == '\0')
        return {};
    return "audioimport" + quotedArgument("FILE", fields.file) + quotedArgument("PACKAGE", fields.package) +
           quotedArgument("GROUP", fields.group) + quotedArgument("NAME", fields.name);
}

std::string meshImportLine(const ImportFields& fields) {
    if (fields.file[0] == '\0' || fields.dataFile[0] == '\0' || fields.name[0] == '\0' ||
        fields.package[0] == '\0')
        return {};
    // Each %g takes at most 12 characters here, so the three numbers and their labels fit easily.
    // A scale of 1, 0.5 and 2 gives " X=1 Y=0.5 Z=2".
    char scale[96];
    std::snprintf(scale, sizeof scale, " X=%g Y=%g Z=%g", static_cast<double>(fields.scale[0]),
                  static_cast<double>(fields.scale[1]), static_cast<double>(fields.scale[2]));
    return "meshimport" + quotedArgument("MESH", fields.name) + quotedArgument("PACKAGE", fields.package) +
           quotedArgument("ANIVFILE", fields.file) + quotedArgument("DATAFILE", fields.dataFile) +
           (fields.levelOfDetail ? " MLOD=1" : " MLOD=0") + scale;
}

void listTextureClasses(ImportFields& fields) {
    // Looking the fire class up loads its package, so that its texture classes are among the objects.
    findClass("Fire.FireTexture");
    UClass* texture = findClass("Engine.Texture");
    // Leaving before the clear keeps an earlier list and its choice as they were.
    if (!texture)
        return;
    fields.textureClasses.clear();
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        // The base class is compared separately, so it is listed whether or not isChildOf counts a
        // class as its own child.
        if (!cls || cls->pendingKill || (cls->classFlags & ClassFlags::Abstract) != 0 ||
            (cls != texture && !cls->isChildOf(texture)))
            continue;
        fields.textureClasses.push_back(cls);
    }
    // Sorting has to come before the search, because the choice is stored as a position in the
    // sorted list.
    std::sort(fields.textureClasses.begin(), fields.textureClasses.end(), lessByName);
    const auto found = std::find(fields.textureClasses.begin(), fields.textureClasses.end(), texture);
    // When the base class was itself filtered out, find returns the end. The index then equals the
    // list's size, and textureNewLine gives an empty line.
    fields.textureClassIndex = static_cast<int32_t>(found - fields.textureClasses.begin());
}

} // namespace hv::editor
