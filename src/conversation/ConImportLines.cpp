#include "conversation/ConImport.h"

#include "assets/CommandParams.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ExportObjects.h"
#include "package/ObjectSystem.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// The FILE= value of one script line when it is a CONVERSATION IMPORT #exec line.
void collectLine(std::string_view line, std::vector<std::string>& files) {
    std::string_view cursor = line;
    std::string file;
    if (takeCommandWord(cursor, "#exec") && takeCommandWord(cursor, "CONVERSATION") &&
        takeCommandWord(cursor, "IMPORT") && parseStringParam(line, "FILE=", file))
        files.push_back(std::move(file));
}

} // namespace

std::vector<std::string> conversationImportLines(const UObject* package) {
    std::vector<std::string> files;
    // Loading a script text may add objects to the list; the count taken first is enough, as loading
    // makes no classes.
    const size_t count = allObjects().size();
    for (size_t i = 0; i < count; ++i) {
        auto* cls = dynamic_cast<UClass*>(allObjects()[i]);
        if (!cls || cls->pendingKill || cls->outer != package || !cls->scriptText)
            continue;
        preloadObject(cls->scriptText);
        std::string_view text = cls->scriptText->text;
        // A carriage return before the line feed stays in the line.
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            collectLine(text.substr(start, end - start), files);
            start = end + 1;
        }
    }
    return files;
}

} // namespace hv::compiler
