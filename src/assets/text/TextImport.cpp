// HALVANTEXT IMPORT and ALLHALVANTEXT IMPORT: text files into extension strings of the package.
#include "assets/AssetFiles.h"
#include "assets/AssetHandler.h"
#include "assets/CasePath.h"
#include "assets/CommandParams.h"
#include "assets/text/TextAssets.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectNameIndex.h"
#include "package/ObjectSystem.h"
#include "package/resources/UExtString.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace hv::compiler {

namespace fs = std::filesystem;

namespace {

// A stored text's count holds its length plus the closing NUL in a signed 32-bit number.
constexpr uint64_t largestText = std::numeric_limits<int32_t>::max() - 1;

// The error_code overloads turn a failed status query into "not listed" instead of an exception.
// The extension is compared without regard to case, so HINT.TXT is taken too.
bool isListed(const fs::directory_entry& entry, bool wantFolders) {
    std::error_code error; // a dangling link is neither
    if (wantFolders)
        return entry.is_directory(error);
    return entry.is_regular_file(error) && equalsIgnoreCase(entry.path().extension().string(), ".txt");
}

} // namespace

bool isTextObject(const UObject* object) {
    // The name is looked up, not created. When it is not known, no class can bear it and the
    // answer is false at once.
    const Name textClass = Name::find("ExtString");
    return object && !textClass.isNone() && object->isA(textClass);
}

// Unlike findSound, this accepts subclasses of the text class, because the type test goes through
// isA and not through the class pointer.
UObject* findTextObject(UObject* package, Name name) {
    for (uint32_t position : objectsNamed(name)) {
        UObject* object = allObjects().at(position);
        if (object && !object->pendingKill && object->name == name && object->outer == package &&
            object->objectClass && isTextObject(object))
            return object;
    }
    return nullptr;
}

std::vector<fs::path> listTextDirectory(const fs::path& folder, bool wantFolders) {
    std::vector<fs::path> listed;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return listed;
    // This iterator form throws when the folder cannot be opened, so such a failure is not
    // mistaken for an empty folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (isListed(entry, wantFolders))
            listed.push_back(entry.path());
    // Directory order is unspecified, so sorting gives the import a repeatable order. Names equal
    // after folding keep the order in which the iterator gave them.
    std::stable_sort(listed.begin(), listed.end(), [](const fs::path& a, const fs::path& b) {
        return foldedCopy(a.filename().string()) < foldedCopy(b.filename().string());
    });
    return listed;
}

void HalvanTextImport(const AssetCommandContext& context, const fs::path& file) {
    std::optional<std::string> bytes = readAssetFile(file, largestText);
    if (!bytes) {
        context.message("HalvanTextImport WARNING: Can't find file '" + file.string() + "' for import");
        return;
    }
    std::string text = std::move(*bytes);
    // The text ends at its first NUL. Without one, find returns npos and min keeps the full
    // length; 10 bytes with a NUL at index 4 leave 4 characters.
    text.resize(std::min(text.size(), text.find('\0')));
    const Name name(fileStem(file.string()));
    // An existing text is overwritten in place; the class is needed only to make a new one. The
    // lookup covers the package and name, not the group folder.
    UObject* object = findTextObject(context.package, name);
    if (!object) {
        UClass* textClass = findClass("Extension.ExtString");
        if (!textClass)
            throw std::runtime_error("class Extension.ExtString not found for text " + name.str());
        object = newObject(textClass, context.package, name, ObjectFlags::Asset);
    }
    // An object whose class offers no text slot is left as it is.
    if (std::string* slot = extension::extStringText(object))
        *slot = std::move(text);
}

bool runTextCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    if (takeCommandWord(cursor, "ALLHALVANTEXT")) {
        if (!takeCommandWord(cursor, "IMPORT"))
            return false;
        // Exactly one level of folders is read, so a file lying directly in Text is not imported.
        // Texts with the same stem in two folders share one object and the later folder wins:
        // Mission01/Hint.txt replaces what Misc/Hint.txt stored.
        for (const fs::path& folder : listTextDirectory(context.baseDirectory / "Text", true))
            for (const fs::path& file : listTextDirectory(folder, false))
                HalvanTextImport(context, file);
        return true;
    }
    cursor = line;
    if (!takeCommandWord(cursor, "HALVANTEXT") || !takeCommandWord(cursor, "IMPORT"))
        return false;
    std::string file;
    // The line is recognised as this command even though it cannot run, so the result is still
    // true after the message.
    if (!parseStringParam(cursor, "FILE=", file)) {
        context.message("Bad HALVANTEXT IMPORT");
        return true;
    }
    std::replace(file.begin(), file.end(), '\\', '/');
    HalvanTextImport(context, resolvePathIgnoringCase(context.baseDirectory, file));
    return true;
}

} // namespace hv::compiler
