// The script sources of the project's own game data (gamedata/<Package>/Classes/*.qc) read by the
// compiler's declaration pass alone, so that a fault shows with its file and line: every class the
// offset tables bind is declared in the package its table names, with every bound property, each of the
// kind native code reads it as. The compiled tree is checked by tests/runtime/gamedata.

#include "BuildPaths.h"
#include "DeclarationFixture.h"

#include "support/ClassBuilder.h"
#include "support/ScriptClassTables.h"

#include "compiler/ClassCompiler.h"
#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/PackageCompiler.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"
#include "vm/offsets/OffsetTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace hv::test {
namespace {

namespace fs = std::filesystem;

const char* const packageOrder[] = {"Core", "Engine", "Fire", "Extension", "RidAru", "HalvanText", "Halvan"};

struct SourceClass {
    std::string package;
    std::string parent; // empty for Object
    fs::path file;
    UClass* cls = nullptr;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The class and parent names of the first statement of a source that starts with "class" (comments
// before it are "//" lines).
std::pair<std::string, std::string> classHeader(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find("//")));
        std::string word, name, expands, parent;
        if (!(words >> word) || word != "class")
            continue;
        words >> name >> expands >> parent;
        if (expands != "expands")
            parent.clear();
        auto cut = [](std::string& w) { w = w.substr(0, w.find(';')); };
        cut(name);
        cut(parent);
        return {name, parent};
    }
    return {};
}

// Every class source with its parent from its class statement.
std::map<std::string, SourceClass> findSources() {
    std::map<std::string, SourceClass> sources;
    for (const char* package : packageOrder) {
        fs::path dir = fs::path(HV_GAMEDATA_SOURCE_DIR) / package / "Classes";
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".qc")
                continue;
            auto [name, parent] = classHeader(readFile(entry.path()));
            if (name != entry.path().stem().string()) {
                ADD_FAILURE() << entry.path() << ": declares class '" << name << "'";
                continue;
            }
            sources[name] = {package, parent, entry.path()};
        }
    }
    return sources;
}

// The declaration pass over one class source: the error message with its line, empty when it parses.
std::string parseDeclarations(compiler::PackageCompiler& package, UClass* cls, const fs::path& file) {
    compiler::ClassCompiler c(package, cls, 0);
    // The declarations end where a defaultproperties block begins.
    std::string text = readFile(file);
    const size_t defaults = text.find("\ndefaultproperties");
    if (defaults != std::string::npos)
        text.resize(defaults + 1);
    c.loadSource(text);
    try {
        runDeclarationPass(c);
    } catch (const compiler::detail::CompileError& error) {
        return file.filename().string() + "(" + std::to_string(c.line) + ") : " + error.what();
    }
    return {};
}

const UField* findDeclared(const UStruct* scope, std::string_view name) {
    for (; scope; scope = scope->superStruct())
        for (UField* field : scope->childFields())
            if (field->name.str() == name)
                return field;
    return nullptr;
}

class GameDataSources : public ::testing::Test {
protected:
    // Makes every class of the sources in memory (parents first), then reads each source's declarations
    // in package order, parents before children.
    void SetUp() override {
        sources = findSources();
        UClass* object = makeObjectClass();
        objectSystem().cachedObjectClass = object;
        ASSERT_TRUE(sources.contains("Object"));
        sources["Object"].cls = object;
        for (bool made = true; made;) {
            made = false;
            for (auto& [name, source] : sources) {
                if (source.cls || !sources.contains(source.parent) || !sources[source.parent].cls)
                    continue;
                source.cls = ClassBuilder(name, sources[source.parent].cls, package(source.package)).get();
                source.cls->objectClass = metaClass();
                made = true;
            }
        }
        for (const auto& [name, source] : sources)
            ASSERT_NE(source.cls, nullptr) << name << " expands a class that has no source: " << source.parent;

        std::vector<const SourceClass*> order;
        for (const char* package : packageOrder)
            for (const auto& [name, source] : sources)
                if (source.package == package)
                    order.push_back(&source);
        auto depth = [](const UClass* cls) {
            int levels = 0;
            for (; cls; cls = cls->superClass())
                ++levels;
            return levels;
        };
        std::stable_sort(order.begin(), order.end(), [&](const SourceClass* a, const SourceClass* b) {
            return a->package == b->package && depth(a->cls) < depth(b->cls);
        });
        for (const SourceClass* source : order)
            ASSERT_EQ(parseDeclarations(compiler, source->cls, source->file), "");
    }

    UClass* sourceClass(std::string_view name) {
        auto found = sources.find(std::string(name));
        return found == sources.end() ? nullptr : found->second.cls;
    }

    std::map<std::string, SourceClass> sources;
    compiler::PackageCompiler compiler;
};

TEST_F(GameDataSources, DeclareEveryBoundPropertyWithItsKind) {
    for (OffsetGroup group : {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension,
                              OffsetGroup::RidAru, OffsetGroup::Game}) {
        std::string_view className;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == OffsetEntry::Kind::Class) {
                size_t dot = entry.name.find('.');
                className = entry.name.substr(dot + 1);
                auto found = sources.find(std::string(className));
                ASSERT_NE(found, sources.end()) << "no source for " << entry.name;
                EXPECT_EQ(found->second.package, entry.name.substr(0, dot)) << className;
                continue;
            }
            const auto* property = dynamic_cast<const UProperty*>(findDeclared(sourceClass(className), entry.name));
            if (!property) {
                ADD_FAILURE() << className << "." << entry.name << " is not declared";
                continue;
            }
            EXPECT_EQ(propertyKindText(*property), expectedPropertyKind(className, entry.name))
                << className << "." << entry.name;
        }
    }
}

// A class with a native factory is a native class, and so is every class above it.
TEST_F(GameDataSources, MarkTheClassesWithFactoriesNative) {
    const char* const factoryClasses[] = {
        "Texture", "Mesh", "LodMesh", "FireTexture", "Palette", "Font", "Sound", "Music", "Primitive",
        "EventManager", "AIEventType", "AIEvent", "AISenderEvent", "AIReceiverEvent", "ConAudioList",
        "ConEventRandomLabel", "HalvanTextParser", "Window", "TabGroupWindow", "ModalWindow", "RootWindow",
        "ClipWindow", "RadioBoxWindow", "TextWindow", "ButtonWindow", "ToggleWindow", "CheckboxWindow",
        "LargeTextWindow", "EditWindow", "TextLogWindow", "TileWindow", "BorderWindow", "ScaleWindow",
        "ScaleManagerWindow", "ScrollAreaWindow", "ListWindow", "ComputerWindow", "ViewportWindow", "GC",
        "FlagBase", "ExtString"};
    for (const char* name : factoryClasses) {
        UClass* cls = sourceClass(name);
        ASSERT_NE(cls, nullptr) << name;
        for (; cls; cls = cls->superClass())
            EXPECT_TRUE(cls->objectFlags & ObjectFlags::Native) << name << ": " << cls->name.str();
    }
    EXPECT_TRUE(sourceClass("FireTexture")->isChildOf(sourceClass("Texture")));
}

} // namespace
} // namespace hv::test
