#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace hv {

// An interned identifier: a 32-bit index into the process-wide name table.
// Texts that differ only in ASCII letter case share one index; the text kept
// is the spelling seen first. Index 0 is None.
class Name {
public:
    constexpr Name() = default;
    Name(std::string_view text);
    Name(const char* text);
    Name(const std::string& text);

    static Name fromIndex(uint32_t index);
    // Looks the text up without adding it; None when unknown or empty.
    static Name find(std::string_view text);
    // Number of entries in the table (None included).
    static size_t tableSize();

    const std::string& str() const;
    const char* c_str() const { return str().c_str(); }
    uint32_t index() const { return index_; }
    bool isNone() const { return index_ == 0; }
    size_t hash() const { return index_; }

    friend bool operator==(Name a, Name b) { return a.index_ == b.index_; }
    friend bool operator!=(Name a, Name b) { return a.index_ != b.index_; }
    friend bool operator<(Name a, Name b) { return a.index_ < b.index_; }

private:
    explicit constexpr Name(uint32_t index, int) : index_(index) {}
    uint32_t index_ = 0;
};

static_assert(sizeof(Name) == 4, "a name is stored as its 32-bit index");

} // namespace hv

template <> struct std::hash<hv::Name> {
    size_t operator()(hv::Name n) const noexcept { return n.hash(); }
};
