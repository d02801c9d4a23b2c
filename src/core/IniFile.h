#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv {

// Copy without leading and trailing tab, line feed, carriage return and
// space; every other byte (NUL, vertical tab, form feed included) is kept.
std::string trimWhitespace(std::string_view text);

struct IniEntry {
    std::string key;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;
};

// One settings file in memory: ordered sections of ordered key/value pairs.
// Section names and keys match without regard to ASCII case; keys may repeat
// within a section and every lookup takes the first. Text is raw bytes.
class IniFile {
public:
    // Sets the save path, then merges the file's sections into this one;
    // false (sections untouched) when the file cannot be opened.
    bool load(const std::filesystem::path& path);
    // Loads the first of the three files that opens; the save path is the
    // first path whichever file was read.
    void loadFirst(const std::filesystem::path& first, const std::filesystem::path& second,
                   const std::filesystem::path& third);
    // Merges the sections of a whole file's bytes, as load does after reading.
    void mergeContent(std::string_view content);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    std::vector<std::string> getAll(std::string_view section, std::string_view key) const;
    const IniSection* findSection(std::string_view name) const;
    std::vector<std::pair<std::string, std::string>> section(std::string_view name) const;

    // Replaces the value of the first entry with the key, or appends an entry
    // (and the section, when missing). Memory only.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Writes every section to the save path; the target is replaced whole or
    // left as it was, and false tells that it was left.
    [[nodiscard]] bool save() const;
    // The bytes save writes: CR LF line ends, an empty line after each section.
    std::string render() const;

    const std::filesystem::path& savePath() const { return savePath_; }
    const std::vector<IniSection>& sections() const { return sections_; }

private:
    IniSection* findOrAppendSection(std::string_view name);

    std::filesystem::path savePath_;
    std::vector<IniSection> sections_;
};

} // namespace hv
