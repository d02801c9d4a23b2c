#pragma once

#include "editor/commands/CommandText.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace hv::editor {

class Editor;

using VerbHandler = std::function<bool(const CommandLine& line)>;

// A verb module's function over the editor, bound to one editor as a handler.
using EditorVerb = bool (*)(Editor& editor, const CommandLine& line);
inline VerbHandler onEditor(Editor& editor, EditorVerb verb) {
    return [&editor, verb](const CommandLine& line) { return verb(editor, line); };
}

// One verb the dispatcher knows: the part that carries it out and its handler.
struct VerbRow {
    std::string verb;
    std::string owner;
    VerbHandler handler;
};

// The verbs of the command language that their modules have registered, kept in the order in which the
// language tries them. A verb whose module is not built is simply absent.
class VerbTable {
public:
    // Throws std::logic_error for a verb the command language does not have or one already taken, so a
    // misspelt or doubly claimed verb shows the first time the editor starts.
    void add(const std::string& owner, std::initializer_list<const char*> verbs, const VerbHandler& handler);
    // The row of exactly this verb (case matters), or null.
    const VerbRow* find(const std::string& verb) const;
    std::span<const VerbRow> rows() const { return rows_; }

private:
    std::vector<VerbRow> rows_;
};

// Every verb of the command language, in the order the dispatcher tries them; the content words last.
std::span<const char* const> commandLanguageVerbs();

} // namespace hv::editor
