// Running one asset command line against a package, as the editor's content commands do.
#include "assets/AssetHandler.h"

#include "core/UObject.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"

namespace hv::compiler {

void loadPackageObjects(UObject* package) {
    Linker* linker = findLinker(package->name);
    // No linker means no stored objects to load.
    if (!linker)
        return;
    const auto count = static_cast<int32_t>(linker->packageFile().exports().size());
    // Export indices start at 1, so the count itself is the last valid one.
    for (int32_t index = 1; index <= count; ++index)
        preloadObject(linker->objectAt(index));
    flushLoadQueue();
}

bool runAssetCommand(UObject* package, const std::filesystem::path& baseDirectory, const std::string& line,
                     std::vector<std::string>& messages) {
    loadPackageObjects(package);
    // Collected apart from the caller's list, so an exception leaves that list untouched and the
    // result depends on this line alone.
    std::vector<std::string> produced;
    // The error slot stays empty, so failures also arrive as messages and make the result false.
    AssetCommandContext context{package, baseDirectory,
                                [&produced](const std::string& text) { produced.push_back(text); }};
    const bool handled = dispatchAssetCommand(context, line);
    // Runs even for an unhandled line, and before the copy below so that its messages are
    // included.
    dispatchAfterCommands(context);
    if (!handled)
        produced.push_back("Warning: unsupported command " + line);
    messages.insert(messages.end(), produced.begin(), produced.end());
    return produced.empty();
}

} // namespace hv::compiler
