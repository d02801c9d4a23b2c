/*
 * Parses settings text into ordered sections and entries, answers lookups by linear search and
 * writes the whole set back. Loaded text is merged into the sections already held, and since
 * lookups of one value take the first match, an entry merged earlier wins over a later one.
 * Changes stay in memory until save renders the sections to the path that load or loadFirst
 * remembered. Only sections and entries are kept, so comment lines of a loaded file do not appear
 * in the rendered text.
 */
#include "core/IniFile.h"

#include "core/AsciiCase.h"
#include "core/FileReplace.h"
#include "core/WholeFile.h"

namespace hv {

namespace {

bool isTrimmed(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// A file that starts with the UTF-16LE byte-order mark is narrowed to single
// bytes: units below 0x100 keep their value, every other unit becomes '?'.
std::string narrowUtf16(std::string_view content) {
    std::string out;
    // Fewer than four bytes hold the mark and at most half a unit, so there is no text.
    if (content.size() < 4)
        return out;
    out.reserve(content.size() / 2);
    // Starts after the two mark bytes and drops an odd last byte. The bytes FF FE 41 00 AC 20 give
    // "A?", since the unit 0x20AC does not fit in one byte.
    for (size_t i = 2; i + 1 < content.size(); i += 2) {
        const unsigned unit =
            static_cast<unsigned char>(content[i]) + 256u * static_cast<unsigned char>(content[i + 1]);
        out.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    }
    return out;
}

bool startsWithUtf16Mark(std::string_view content) {
    return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0xFF &&
           static_cast<unsigned char>(content[1]) == 0xFE;
}

} // namespace

std::string trimWhitespace(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool IniFile::load(const std::filesystem::path& path) {
    // Set even when the read fails, so that a later save has a target.
    savePath_ = path;
    // A directory or a read error counts as a file that cannot be opened: a
    // partly read file would merge half its settings.
    const WholeFile file = readWholeFile(path);
    if (!file.complete)
        return false;
    mergeContent(file.bytes);
    return true;
}

void IniFile::loadFirst(const std::filesystem::path& first, const std::filesystem::path& second,
                        const std::filesystem::path& third) {
    // Each load attempt sets the save path to the file it tried, so the path is put back
    // afterwards. Settings read from a fallback file are then saved to the first path and not over
    // the fallback.
    if (!load(first) && !load(second))
        load(third);
    savePath_ = first;
}

void IniFile::mergeContent(std::string_view content) {
    std::string narrowed;
    if (startsWithUtf16Mark(content)) {
        // content becomes a view of narrowed, which is declared outside this block so that it
        // lives as long as the loop below.
        narrowed = narrowUtf16(content);
        content = narrowed;
    }

    // Index rather than pointer: appending a section may move the others.
    std::optional<size_t> current;
    size_t lineStart = 0;
    // When lineStart equals the size, the line is empty and skipped; the next start is one past
    // the size and ends the loop. Empty content takes the same single round.
    while (lineStart <= content.size()) {
        size_t lineEnd = content.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = content.size();
        // Trimming also removes the carriage return of a CR LF line end.
        const std::string line = trimWhitespace(content.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A header seen before leads back to its existing section, so the entries that follow
            // are added to that one. Spaces inside the brackets stay part of the name.
            IniSection* section = findOrAppendSection(std::string_view(line).substr(1, line.size() - 2));
            current = static_cast<size_t>(section - sections_.data());
            continue;
        }
        const size_t equals = line.find('=');
        // Lines without an equals sign, and entries before the first header, are dropped.
        if (equals == std::string::npos || !current)
            continue;
        std::string_view text(line);
        // Only the first equals sign splits the line: "Key = a=b" gives "Key" and "a=b". The entry
        // is appended even when the key exists, which is how getAll comes to return several
        // values.
        sections_[*current].entries.push_back(
            {trimWhitespace(text.substr(0, equals)), trimWhitespace(text.substr(equals + 1))});
    }
}

const IniSection* IniFile::findSection(std::string_view name) const {
    for (const IniSection& section : sections_) {
        if (equalsIgnoreCase(section.name, name))
            return &section;
    }
    return nullptr;
}

IniSection* IniFile::findOrAppendSection(std::string_view name) {
    for (IniSection& section : sections_) {
        if (equalsIgnoreCase(section.name, name))
            return &section;
    }
    sections_.push_back({std::string(name), {}});
    // The pointer holds only until the next section is appended, which may move the vector's
    // storage.
    return &sections_.back();
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    if (const IniSection* found = findSection(section)) {
        for (const IniEntry& entry : found->entries) {
            if (equalsIgnoreCase(entry.key, key))
                return entry.value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> IniFile::getAll(std::string_view section, std::string_view key) const {
    std::vector<std::string> values;
    if (const IniSection* found = findSection(section)) {
        for (const IniEntry& entry : found->entries) {
            if (equalsIgnoreCase(entry.key, key))
                values.push_back(entry.value);
        }
    }
    return values;
}

std::vector<std::pair<std::string, std::string>> IniFile::section(std::string_view name) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (const IniSection* found = findSection(name)) {
        pairs.reserve(found->entries.size());
        for (const IniEntry& entry : found->entries)
            pairs.emplace_back(entry.key, entry.value);
    }
    return pairs;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    IniSection* target = findOrAppendSection(section);
    // Only the first match changes, the one get reads; further entries with the same key keep
    // their values and getAll still returns them.
    for (IniEntry& entry : target->entries) {
        if (equalsIgnoreCase(entry.key, key)) {
            entry.value = value;
            return;
        }
    }
    target->entries.push_back({std::string(key), std::string(value)});
}

// Writes single bytes without a byte-order mark, also when the text was loaded as UTF-16. Sections
// without entries are written too.
std::string IniFile::render() const {
    std::string out;
    for (const IniSection& section : sections_) {
        out += '[';
        out += section.name;
        out += "]\r\n";
        for (const IniEntry& entry : section.entries) {
            out += entry.key;
            out += '=';
            out += entry.value;
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

bool IniFile::save() const {
    return replaceFile(savePath_, render());
}

} // namespace hv
