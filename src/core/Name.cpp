#include "core/Name.h"

#include "core/AsciiCase.h"

#include <cstring>
#include <deque>
#include <unordered_map>

namespace hv {

namespace {

struct NameTable {
    // A deque keeps every entry's address stable, so str() references stay valid as the table grows.
    std::deque<std::string> texts;
    std::unordered_map<std::string, uint32_t> lookup;

    NameTable() {
        texts.emplace_back("None");
        lookup.emplace("none", 0);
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
    std::string folded = foldedCopy(text);
    auto it = t.lookup.find(folded);
    if (it != t.lookup.end())
        return it->second;
    auto index = static_cast<uint32_t>(t.texts.size());
    t.texts.emplace_back(text);
    t.lookup.emplace(std::move(folded), index);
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
    auto it = t.lookup.find(foldedCopy(text));
    return it == t.lookup.end() ? Name() : Name(it->second, 0);
}

size_t Name::tableSize() {
    return table().texts.size();
}

const std::string& Name::str() const {
    return table().texts[index_];
}

} // namespace hv
