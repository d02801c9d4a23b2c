#include "core/Name.h"

#include "core/AsciiCase.h"
#include "core/NameTableTrim.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace hv {

namespace {

// Hashing and equality that fold ASCII case as they go, so that a lookup needs no folded copy.
struct FoldedHash {
    size_t operator()(std::string_view text) const {
        // FNV-1a over the folded bytes.
        uint64_t hash = 14695981039346656037ull;
        for (char c : text) {
            hash ^= static_cast<unsigned char>(foldAscii(c));
            hash *= 1099511628211ull;
        }
        return static_cast<size_t>(hash);
    }
};

struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const { return equalsIgnoreCase(a, b); }
};

// The table's size, kept beside it: checking an index reads one word.
size_t tableEntries = 0;

struct NameTable {
    // A deque keeps every entry's address stable, so str() references and the lookup's keys, which view
    // the texts, stay valid as the table grows.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, uint32_t, FoldedHash, FoldedEqual> lookup;

    NameTable() {
        texts.emplace_back("None");
        lookup.emplace(texts.back(), 0);
        tableEntries = texts.size();
    }
};

NameTable& table() {
    static NameTable instance;
    return instance;
}

uint32_t intern(std::string_view text) {
    if (text.empty())
        return 0;
    NameTable& t = table();
    auto it = t.lookup.find(text);
    if (it != t.lookup.end())
        return it->second;
    auto index = static_cast<uint32_t>(t.texts.size());
    t.texts.emplace_back(text);
    t.lookup.emplace(t.texts.back(), index);
    tableEntries = t.texts.size();
    return index;
}

} // namespace

Name::Name(std::string_view text) : index_(intern(text)) {}
Name::Name(const char* text) : index_(text ? intern(std::string_view(text, std::strlen(text))) : 0) {}
Name::Name(const std::string& text) : index_(intern(text)) {}

Name Name::fromIndex(uint32_t index) {
    return index < table().texts.size() ? Name(index, 0) : Name();
}

Name Name::find(std::string_view text) {
    if (text.empty())
        return Name();
    NameTable& t = table();
    auto it = t.lookup.find(text);
    return it == t.lookup.end() ? Name() : Name(it->second, 0);
}

size_t Name::tableSize() {
    return tableEntries ? tableEntries : table().texts.size();
}

void trimNameTable(size_t size) {
    NameTable& t = table();
    if (size < 1)
        size = 1; // None stays
    while (t.texts.size() > size) {
        t.lookup.erase(t.texts.back());
        t.texts.pop_back();
    }
    tableEntries = t.texts.size();
}

const std::string& Name::str() const {
    return table().texts[index_];
}

} // namespace hv
