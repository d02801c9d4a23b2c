/*
 * Turns the program's arguments into EditorOptions in one pass from left to right, over the
 * defaults set in the struct. The argc/argv overload copies its arguments into strings and leaves
 * the parsing to the vector overload.
 */
#include "editor/program/EditorOptions.h"

#include <cstdlib>

namespace hv::editor {

namespace {

// Base 10, leading blanks and a sign taken, stops at the first non-digit, no digits give 0; the long
// result is cut to 32 bits.
int32_t readInt(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

void addAtEntry(EditorOptions& options, const std::string& value) {
    size_t colon = value.find(':');
    if (colon == std::string::npos)
        return;
    // The split is at the first colon, so the text may hold more of them: "30:a:b" gives 30 and
    // "a:b".
    options.at.push_back({readInt(value.substr(0, colon)), value.substr(colon + 1)});
}

} // namespace

EditorOptions parseEditorOptions(const std::vector<std::string>& args) {
    EditorOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i + 1 < args.size()) {
            const std::string& value = args[i + 1];
            bool taken = true;
            if (arg == "--screenshot")
                options.screenshot = value;
            else if (arg == "--frames")
                options.frames = readInt(value);
            else if (arg == "--new")
                options.newMapName = value;
            else if (arg == "--select")
                options.select = value;
            else if (arg == "--width")
                options.width = readInt(value);
            else if (arg == "--height")
                options.height = readInt(value);
            else if (arg == "--at")
                addAtEntry(options, value);
            else
                taken = false;
            // An --at value that was dropped still counts as taken, so it is not read as the map.
            if (taken) {
                // Steps over the value; the loop's own increment then moves past the option name.
                ++i;
                continue;
            }
        }
        // The last such argument wins: "A B" leaves B as the map.
        options.map = arg;
    }
    return options;
}

EditorOptions parseEditorOptions(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseEditorOptions(args);
}

} // namespace hv::editor
