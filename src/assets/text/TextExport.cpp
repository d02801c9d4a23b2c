// Extension strings written back to Text/<group>/<name>.txt and into saved packages.
#include "assets/AssetFiles.h"
#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "assets/text/TextAssets.h"

#include "core/UObject.h"
#include "package/ExportObjects.h"
#include "package/ObjectSystem.h"
#include "package/Writer.h"
#include "package/resources/UExtString.h"

#include <algorithm>

namespace hv::compiler {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "Mission" and the mission number for a name like 01_Intro, "Misc" for any other.
std::string groupFolder(const std::string& name) {
    // The length test protects the three index reads. Both digits are kept as written: 01_Intro
    // goes to Mission01, while 1_Intro and 012_Intro go to Misc.
    if (name.size() >= 3 && isDigit(name[0]) && isDigit(name[1]) && name[2] == '_')
        return "Mission" + name.substr(0, 2);
    return "Misc";
}

bool exportAllTexts(const AssetCommandContext& context) {
    bool allWritten = true;
    const std::vector<UObject*>& objects = allObjects();
    // The list is walked by index and its size read again on each pass, so the loop stays valid if
    // the preloading in writeTextFile adds objects to it.
    for (size_t i = 0; i < objects.size(); ++i) {
        UObject* object = objects[i];
        if (!object || object->pendingKill || object->outer != context.package || !object->objectClass ||
            !isTextObject(object))
            continue;
        const std::string& name = object->name.str();
        // A name with a separator would put its file outside the group folder.
        if (name.find_first_of("/\\") != std::string::npos) {
            // The skipped text counts as a failure, but the remaining texts are still written.
            allWritten = false;
            continue;
        }
        if (!writeTextFile(object, context.baseDirectory / "Text" / groupFolder(name) / (name + ".txt")))
            allWritten = false;
    }
    return allWritten;
}

} // namespace

// Preloading comes before the text is looked up. An object without a text returns before any
// folder is made.
bool writeTextFile(UObject* object, const fs::path& file) {
    preloadObject(object);
    const std::string* text = extension::extStringText(object);
    if (!text)
        return false;
    makeParentFolders(file);
    return writeAssetFile(file, *text);
}

bool exportTextCommand(const AssetCommandContext& context, const std::string& line) {
    std::string_view cursor = line;
    if (takeCommandWord(cursor, "ALLHALVANTEXT"))
        return takeCommandWord(cursor, "IMPORT") && exportAllTexts(context);
    // The test for the first command may have moved the cursor, so the second one starts again
    // from the whole line.
    cursor = line;
    if (!takeCommandWord(cursor, "HALVANTEXT") || !takeCommandWord(cursor, "IMPORT"))
        return false;
    std::string file;
    if (!parseStringParam(cursor, "FILE=", file))
        return false;
    std::replace(file.begin(), file.end(), '\\', '/');
    // The object is found by the file's stem, the same rule the import names it by.
    // FILE=Text\Misc\Hint.txt looks for the text Hint and writes it to Text/Misc/Hint.txt under
    // the base directory.
    UObject* object = findTextObject(context.package, Name(fileStem(file)));
    return object && writeTextFile(object, context.baseDirectory / file);
}

bool exportTextObject(UObject* object, const std::string& extension, const fs::path& file) {
    return extension == "txt" && isTextObject(object) && writeTextFile(object, file);
}

bool writeTextData(PackageWriter&, UObject* object, Writer& out) {
    if (!isTextObject(object))
        return false;
    // A string is stored even when there is no text, so a reader finds the expected field in the
    // data of each text object.
    const std::string* text = extension::extStringText(object);
    out.writeString(text ? *text : std::string());
    return true;
}

} // namespace hv::compiler
