/*
 * Cuts one line of script into coloured spans in a single pass from left to right and reports
 * whether a block comment is still open at its end. That flag is the only state that passes
 * between lines, so a whole text is covered by feeding each result into the scan of the next line.
 * Every branch moves past the bytes it has recognised, which keeps the spans in order and free of
 * overlap. Without a span list the same pass runs for the flag alone.
 */
#include "editor/scripts/ScriptScanner.h"

namespace hv::editor {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A null list is allowed: the tab's reindexing needs only the comment state and passes none.
void addSpan(std::vector<ScriptSpan>* spans, size_t begin, size_t end, ScriptSpanKind kind) {
    if (spans)
        spans->push_back({begin, end, kind});
}

// The position of the slash of the first star-slash pair whose slash is at `from` or later, or npos.
size_t findCommentClose(std::string_view line, size_t from) {
    // The loop reads the byte before q, so `from` must be at least 1. The two callers pass 1 and p
    // + 2.
    for (size_t q = from; q < line.size(); ++q) {
        if (line[q] == '/' && line[q - 1] == '*')
            return q;
    }
    return std::string_view::npos;
}

bool onlyBlanksBefore(std::string_view line, size_t p) {
    for (size_t i = 0; i < p; ++i) {
        if (line[i] != ' ' && line[i] != '\t')
            return false;
    }
    return true;
}

} // namespace

bool scanScriptLine(std::string_view line, bool startsInComment, std::vector<ScriptSpan>* spans) {
    const size_t end = line.size();
    size_t p = 0;
    if (startsInComment) {
        // The close is looked for from the second byte, so a line starting with "*/" closes at once.
        const size_t close = end < 2 ? std::string_view::npos : findCommentClose(line, 1);
        if (close == std::string_view::npos) {
            // An empty line inside a comment has nothing to colour but still leaves the comment
            // open for the next line.
            if (end > 0)
                addSpan(spans, 0, end, ScriptSpanKind::Comment);
            return true;
        }
        addSpan(spans, 0, close + 1, ScriptSpanKind::Comment);
        p = close + 1;
    }
    while (p < end) {
        const char c = line[p];
        // On the last byte the zero stands in for a following one, so a lone slash there falls
        // through to the single step.
        const char next = p + 1 < end ? line[p + 1] : '\0';
        if (c == '/' && next == '/') {
            addSpan(spans, p, end, ScriptSpanKind::Comment);
            return false;
        }
        if (c == '/' && next == '*') {
            // The opening star may close too: "/*/" is a whole comment.
            const size_t close = findCommentClose(line, p + 2);
            if (close == std::string_view::npos) {
                addSpan(spans, p, end, ScriptSpanKind::Comment);
                return true;
            }
            addSpan(spans, p, close + 1, ScriptSpanKind::Comment);
            p = close + 1;
        } else if (c == '"' || c == '\'') {
            const ScriptSpanKind kind =
                c == '"' ? ScriptSpanKind::DoubleQuoted : ScriptSpanKind::SingleQuoted;
            size_t q = p + 1;
            // A backslash takes the next byte with it, so an escaped quote does not close the
            // literal. In "a\"b" the backslash at 2 jumps to 4 and the close is found at 5. A
            // backslash that ends the line advances by one only, so q stops exactly at the end.
            while (q < end && line[q] != c)
                q += line[q] == '\\' && q + 1 < end ? 2 : 1;
            // An unclosed literal colours the rest of its line and does not continue on the next
            // one.
            if (q >= end) {
                addSpan(spans, p, end, kind);
                return false;
            }
            addSpan(spans, p, q + 1, kind);
            p = q + 1;
        } else if (isDigit(c)) {
            size_t q = p;
            // Letters and dots belong to the number, so 0x1F and 1.5f are each one span. Digits
            // inside an identifier never get here, because the identifier branch consumes them.
            while (q < end && (isLetter(line[q]) || isDigit(line[q]) || line[q] == '.'))
                ++q;
            addSpan(spans, p, q, ScriptSpanKind::Number);
            p = q;
        } else if (isLetter(c) || c == '_') {
            size_t q = p;
            std::string lower;
            while (q < end && (isLetter(line[q]) || isDigit(line[q]) || line[q] == '_')) {
                lower += static_cast<char>(line[q] >= 'A' && line[q] <= 'Z' ? line[q] - 'A' + 'a' : line[q]);
                ++q;
            }
            // Keywords match in any letter case through the lowered copy. Other identifiers get no
            // span but are still skipped whole, so the "if" in "iffy" is not coloured.
            if (scriptKeywords().contains(lower))
                addSpan(spans, p, q, ScriptSpanKind::Keyword);
            p = q;
        } else if (c == '#' && onlyBlanksBefore(line, p)) {
            addSpan(spans, p, end, ScriptSpanKind::Directive);
            return false;
        } else {
            ++p;
        }
    }
    return false;
}

// Lookups compare exactly, so the caller must lower the word first. The set lives until the
// program ends, and the reference may be kept.
const std::unordered_set<std::string>& scriptKeywords() {
    // clang-format off
    static const std::unordered_set<std::string> keywords = {
        "abstract", "array", "assert", "auto", "bool", "break", "byte", "case",
        "class", "coerce", "config", "const", "continue", "default", "defaultproperties", "do",
        "editconst", "else", "enum", "event", "exec", "expands", "export", "extends",
        "false", "final", "float", "for", "foreach", "function", "global", "globalconfig",
        "goto", "guid", "if", "ignores", "input", "int", "intrinsic", "iterator",
        "latent", "local", "localized", "name", "native", "nativereplication", "new", "noexport",
        "none", "nousercreate", "operator", "optional", "out", "perobjectconfig", "postoperator",
        "preoperator",
        "private", "reliable", "replication", "return", "safereplace", "self", "simulated", "singular",
        "skip", "state", "static", "stop", "string", "struct", "super", "switch",
        "transient", "travel", "true", "unreliable", "until", "var", "while", "within",
    };
    // clang-format on
    return keywords;
}

} // namespace hv::editor
