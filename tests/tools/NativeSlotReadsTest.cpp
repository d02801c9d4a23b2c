// How native code reads each bound script property, found in its own sources, against the kind the game
// data must declare (expectedPropertyKind, which GameDataSources and GameDataStartup hold the declarations
// to). A slot read as a float but declared an int reads garbage: this is where that shows.
//
// A read is a bound slot (offsets::Class::Property, an alias of offsets::Class, or Class::Property under
// "using namespace offsets") that is an argument of an accessor whose name says the kind it reads:
// scriptValueAt<T> and its setter, the bool, float, byte, int, vector, rotator and object readers. Reads
// through other helpers are not counted.
#include "BuildPaths.h"
#include "support/ScriptClassTables.h"
#include "support/TempDir.h"

#include "vm/offsets/OffsetTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hv::test {
namespace {

namespace fs = std::filesystem;

using Slot = std::pair<std::string, std::string>; // class without package, property

std::set<Slot> boundSlots() {
    std::set<Slot> slots;
    for (OffsetGroup group :
         {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension, OffsetGroup::RidAru, OffsetGroup::Game}) {
        std::string className;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == OffsetEntry::Kind::Class)
                className = std::string(entry.name.substr(entry.name.find('.') + 1));
            else
                slots.emplace(className, std::string(entry.name));
        }
    }
    return slots;
}

// The kind an accessor reads or writes; empty for one whose name does not say.
std::string accessorKind(std::string_view accessor) {
    static const std::map<std::string_view, std::string_view> typed = {
        {"float", "float"},   {"uint8_t", "byte"},  {"int32_t", "int"},          {"Vector", "struct Vector"},
        {"Rotator", "struct Rotator"}, {"Name", "name"}, {"Color", "struct Color"}, {"UObject*", "object"},
    };
    static const std::map<std::string_view, std::string_view> named = {
        {"scriptBoolAt", "bool"},   {"setBoolAt", "bool"},         {"actor::flag", "bool"},
        {"actor::setFlag", "bool"}, {"floatAt", "float"},          {"setFloat", "float"},
        {"getF", "float"},          {"setF", "float"},             {"byteAt", "byte"},
        {"intAt", "int"},           {"getI", "int"},               {"setI", "int"},
        {"vectorAt", "struct Vector"}, {"setVector", "struct Vector"}, {"getV", "struct Vector"},
        {"setV", "struct Vector"},  {"rotatorAt", "struct Rotator"}, {"actor::ref", "object"},
    };
    for (std::string_view prefix : {"scriptValueAt<", "setScriptValueAt<", "get<"}) {
        if (accessor.starts_with(prefix) && accessor.ends_with(">")) {
            const auto found = typed.find(accessor.substr(prefix.size(), accessor.size() - prefix.size() - 1));
            return found == typed.end() ? "" : std::string(found->second);
        }
    }
    const auto found = named.find(accessor);
    return found == named.end() ? "" : std::string(found->second);
}

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The name of the call whose argument list holds `at` ("scriptValueAt<float>", "actor::flag"); empty when
// `at` is not inside a call of the same statement.
std::string enclosingCall(const std::string& text, size_t at) {
    int depth = 0;
    size_t i = at;
    while (i > 0) {
        const char c = text[--i];
        if (c == ';' || c == '{' || c == '}')
            return "";
        if (c == ')')
            ++depth;
        else if (c == '(' && depth-- == 0)
            break;
    }
    if (depth >= 0)
        return "";
    size_t end = i;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    size_t start = end;
    if (start > 0 && text[start - 1] == '>') {
        int angles = 0;
        do {
            const char c = text[--start];
            angles += c == '>' ? 1 : c == '<' ? -1 : 0;
        } while (start > 0 && angles > 0);
    }
    while (start > 0 && (identifierChar(text[start - 1]) || text[start - 1] == ':'))
        --start;
    return text.substr(start, end - start);
}

struct Read {
    std::string file;
    Slot slot;
    std::set<std::string> kinds;
    bool offsetBeyond = false; // the slot plus an offset: an element or member past the first
};

// Every read of a bound slot through a named accessor, one record per file and slot.
std::vector<Read> nativeReads(const fs::path& root, const std::set<Slot>& slots) {
    std::set<std::string> classes;
    for (const Slot& slot : slots)
        classes.insert(slot.first);
    std::map<std::pair<std::string, Slot>, Read> reads;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        const std::string text = readFile(entry.path());
        const bool usingOffsets = text.find("using namespace offsets;") != std::string::npos ||
                                  text.find("using namespace hv::offsets;") != std::string::npos;
        // "namespace w = offsets::Window;" makes w a class; "namespace off = offsets;" a root.
        std::map<std::string, std::string> aliases;
        std::set<std::string> roots = {"offsets"};
        for (size_t at = text.find("namespace "); at != std::string::npos; at = text.find("namespace ", at + 1)) {
            const size_t equals = text.find('=', at);
            const size_t semicolon = text.find(';', at);
            if (equals == std::string::npos || semicolon == std::string::npos || equals > semicolon)
                continue;
            std::string alias = text.substr(at + 10, equals - at - 10);
            std::string target = text.substr(equals + 1, semicolon - equals - 1);
            std::erase(alias, ' ');
            std::erase(target, ' ');
            if (alias.empty() || !std::all_of(alias.begin(), alias.end(), identifierChar))
                continue;
            if (target.starts_with("hv::"))
                target.erase(0, 4);
            if (target == "offsets")
                roots.insert(alias);
            else if (target.starts_with("offsets::"))
                aliases[alias] = target.substr(9);
        }
        for (size_t i = 0; i < text.size();) {
            if (!identifierChar(text[i]) || (i > 0 && (identifierChar(text[i - 1]) || text[i - 1] == ':'))) {
                ++i;
                continue;
            }
            const size_t start = i;
            std::vector<std::string> parts;
            while (true) {
                size_t end = i;
                while (end < text.size() && identifierChar(text[end]))
                    ++end;
                parts.push_back(text.substr(i, end - i));
                i = end;
                if (text.compare(i, 2, "::") != 0 || i + 2 >= text.size() || !identifierChar(text[i + 2]))
                    break;
                i += 2;
            }
            if (parts.size() < 2)
                continue;
            if (parts.front() == "hv")
                parts.erase(parts.begin());
            std::string cls;
            if (parts.size() == 3 && roots.contains(parts[0]))
                cls = parts[1];
            else if (parts.size() == 2 && aliases.contains(parts[0]))
                cls = aliases[parts[0]];
            else if (parts.size() == 2 && usingOffsets && classes.contains(parts[0]))
                cls = parts[0];
            const Slot slot{cls, parts.back()};
            if (!slots.contains(slot))
                continue;
            const std::string kind = accessorKind(enclosingCall(text, start));
            if (kind.empty())
                continue;
            size_t next = i;
            while (next < text.size() && text[next] == ' ')
                ++next;
            Read& read = reads[{entry.path().string(), slot}];
            read.file = entry.path().lexically_relative(root).string();
            read.slot = slot;
            read.kinds.insert(kind);
            read.offsetBeyond = read.offsetBeyond || (next < text.size() && text[next] == '+');
        }
    }
    std::vector<Read> list;
    for (auto& [key, read] : reads)
        list.push_back(read);
    return list;
}

// Whether a read of one kind fits the declared kind: the kind itself (an array read element by element),
// any object or class reference read as an object, or the first member of a struct read at its start.
bool fits(const std::string& read, std::string declared) {
    if (const size_t bracket = declared.find('['); bracket != std::string::npos)
        declared.erase(bracket);
    if (read == declared)
        return true;
    if (read == "object")
        return declared.starts_with("object") || declared == "class" || declared == "struct PointRegion";
    return read == "struct Vector" && (declared == "struct Scale" || declared == "struct Plane");
}

TEST(NativeSlotReads, EveryBoundSlotIsReadAsTheKindItIsDeclared) {
    const std::vector<Read> reads = nativeReads(fs::path(HV_TEST_DATA_DIR) / ".." / "src", boundSlots());
    // The slots are found: the readers of the physics, the windows and the renderer are all there.
    ASSERT_GT(reads.size(), 500u);
    for (const Read& read : reads) {
        // A file that reads a slot in two kinds reads it as its class declares it (game data of either
        // form); a slot plus an offset is a member or element past the first, unless it is an array.
        const std::string declared(expectedPropertyKind(read.slot.first, read.slot.second));
        if (read.kinds.size() > 1 || (read.offsetBeyond && declared.find('[') == std::string::npos))
            continue;
        EXPECT_TRUE(fits(*read.kinds.begin(), declared))
            << read.file << " reads " << read.slot.first << "." << read.slot.second << " as "
            << *read.kinds.begin() << ", declared " << declared;
    }
}

// The scanner itself: the forms native code uses, each read where it should be.
TEST(NativeSlotReads, FindsTheSlotInEveryFormNativeCodeWritesIt) {
    TempDir dir;
    dir.write("src/A.cpp", "void f(UObject& a) {\n"
                                "    float s = floatAt(a, offsets::Projectile::MaxSpeed);\n"
                                "    setScriptValueAt<uint8_t>(a, hv::offsets::Actor::Physics, 2);\n"
                                "    g(scriptValueAt<Vector>(a, offsets::Mover::KeyPos + sizeof(Vector)));\n"
                                "    int unused = offsets::Actor::Tag;\n"
                                "}\n");
    dir.write("src/B.cpp", "namespace w = offsets::Actor;\nusing namespace offsets;\n"
                                "bool b(UObject& a) { return actor::flag(a, w::bStatic) && "
                                "scriptValueAt<Name>(a, Actor::Tag) == Name(); }\n");
    std::vector<std::string> found;
    for (const Read& read : nativeReads(dir.path() / "src", boundSlots()))
        found.push_back(read.file + " " + read.slot.first + "." + read.slot.second + " " + *read.kinds.begin() +
                        (read.offsetBeyond ? " +" : ""));
    EXPECT_EQ(found, (std::vector<std::string>{"A.cpp Actor.Physics byte", "A.cpp Mover.KeyPos struct Vector +",
                                               "A.cpp Projectile.MaxSpeed float", "B.cpp Actor.Tag name",
                                               "B.cpp Actor.bStatic bool"}));
    EXPECT_FALSE(fits("int", "float"));
    EXPECT_TRUE(fits("struct Vector", "struct Vector[8]"));
    EXPECT_TRUE(fits("object", "object Actor"));
    EXPECT_FALSE(fits("object", "int"));
}

} // namespace
} // namespace hv::test
