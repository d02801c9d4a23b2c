// Compiling conversation files into packages and exporting them back, for the conversation editor.
#include "conversation/ConCompile.h"
#include "conversation/ConExport.h"
#include "conversation/ConFileFormat.h"
#include "conversation/ConImport.h"
#include "conversation/ConObjectProperties.h"

#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "core/AsciiCase.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <algorithm>

namespace hv::compiler {

namespace {

constexpr std::string_view conversationsPackage = "HalvanConversations";

void markGenerated(const std::string& packageName) {
    for (UObject* object : collectPackageObjects(findOrCreatePackage(Name(packageName))))
        markObjectDeleted(object);
}

// The messages by which the import tells that what it saved is not what the file holds.
bool importFailed(const std::string& message) {
    return message.starts_with("Failed to save ") || message.starts_with("CONIMPORT WARNING: ");
}

} // namespace

std::string conversationImportLine(const std::string& fileName) {
    return "CONVERSATION IMPORT FILE=\"" + fileName + "\"";
}

int compileConversationsPackage(const std::filesystem::path& directory, const std::string& fileName,
                                const std::string& packageName, std::vector<std::string>& messages) {
    ConFile file;
    std::string error;
    if (!loadConFile(directory / fileName, file, &error)) {
        messages.push_back(error);
        return -1;
    }
    // Byte for byte here, unlike the import's own prefix rule.
    const std::string prefix = packageName == conversationsPackage ? "HalvanCon" : packageName;
    // Deleted objects are no longer found by name, so the import makes its lists and sounds anew.
    markGenerated(prefix + "Text");
    markGenerated(prefix + "Audio" + file.audioPackageName);

    const size_t before = messages.size();
    // Its result only tells whether any message came: a missing recording is reported but fails nothing.
    (void)runAssetCommand(findOrCreatePackage(Name(packageName)), directory, conversationImportLine(fileName),
                          messages);
    if (std::any_of(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end(), importFailed))
        return -1;

    const UClass* conversation = ridAruClass("Conversation");
    const std::vector<UObject*> objects = collectPackageObjects(findOrCreatePackage(Name(prefix + "Text")));
    return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&](const UObject* object) {
        return conversation && object->objectClass == conversation;
    }));
}

bool exportPackageConFile(const std::string& packageName, const std::string& fileName,
                          const std::filesystem::path& baseDirectory, std::vector<std::string>& messages,
                          std::filesystem::path* written) {
    UObject* package = loadWholeConPackage(packageName);
    if (!package) {
        messages.push_back("cannot load package " + packageName);
        return false;
    }
    const AssetCommandContext context{package, baseDirectory,
                                      [&messages](const std::string& text) { messages.push_back(text); }};
    if (!dispatchAssetExport(context, conversationImportLine(fileName)))
        return false;
    if (written) {
        const std::vector<std::string> files = conversationImportLines(package);
        const auto file = std::find_if(files.begin(), files.end(),
                                       [&](const std::string& name) { return equalsIgnoreCase(name, fileName); });
        if (file == files.end())
            return false;
        *written = conSlashed((baseDirectory / *file).string());
    }
    return true;
}

std::vector<std::string> packageConversationFiles(const std::string& packageName) {
    UObject* package = loadWholeConPackage(packageName);
    return package ? conversationImportLines(package) : std::vector<std::string>();
}

} // namespace hv::compiler
