#include "editor/rebuild/PathsCommand.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace hv::editor {

namespace {

struct PathsWord {
    const char* word;
    std::vector<PathOperation> operations;
};

// The count reported is the last operation's; "undefine" reports 0 whatever it removed.
const PathsWord pathsWords[] = {
    {"define", {PathOperation::Undefine, PathOperation::Define}},
    {"undefine", {PathOperation::Undefine}},
    {"build", {PathOperation::Remove, PathOperation::Build}},
    {"remove", {PathOperation::Remove}},
    {"show", {PathOperation::Show}},
    {"hide", {PathOperation::Hide}},
};

} // namespace

bool pathsCommand(Document& document, const PathOperations& operations, const std::string& rest) {
    std::istringstream in(rest);
    std::string word;
    in >> word;
    const int32_t quality = readArgument<int32_t>(in, 1);
    // The navigation code reads the zones the actors are in.
    document.restoreActorRegions();
    const PathsWord* known = nullptr;
    for (const PathsWord& entry : pathsWords)
        if (word == entry.word)
            known = &entry;
    if (known == nullptr) {
        document.stashActorRegions();
        document.setStatus("unknown paths command " + word);
        return false;
    }
    // Marked first: path nodes may come or go also when an operation gives up or throws.
    document.markChanged();
    int32_t count = 0;
    std::string error;
    bool done = true;
    for (size_t step = 0; done && step < known->operations.size(); ++step) {
        count = 0;
        done = operations(document.level(), known->operations[step], quality, count, error);
    }
    document.stashActorRegions();
    // Path nodes may have come or gone, also before an operation gave up.
    document.refreshActorList();
    if (word == "undefine")
        count = 0;
    const std::string text = "paths " + word + (done ? ": " + std::to_string(count) : " failed: " + error);
    document.setStatus(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    return done;
}

void registerPathsVerbs(VerbTable& verbs, Document& document, const PathOperations& operations) {
    verbs.add("rebuild", {"paths"}, [&document, &operations](const CommandLine& line) {
        return pathsCommand(document, operations, line.rest);
    });
}

} // namespace hv::editor
