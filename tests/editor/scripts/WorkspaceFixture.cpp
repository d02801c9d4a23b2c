/*
 * Brings up the runtime in editor mode over the built game data for each test, then gives tests
 * short ways to create and compile classes through the one workspace member. Outcomes are read
 * back from that workspace's results.
 */
#include "BuildPaths.h"
#include "WorkspaceFixture.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "vm/startup/Runtime.h"

namespace hv::editor::test {

WorkspaceTest::WorkspaceTest() {
    setEditorMode(true);
    startRuntime(HV_GAME_DATA_TREE);
}

UClass* WorkspaceTest::makeClass(const std::string& package, const std::string& name, const std::string& parent) {
    return makeClass(package, name, findClass(parent));
}

UClass* WorkspaceTest::makeClass(const std::string& package, const std::string& name, UClass* parent) {
    // The expectation does not stop the test, so a failed creation still returns null and callers
    // must check before using the class.
    UClass* cls = workspace.newClass(package, name, parent);
    EXPECT_NE(cls, nullptr) << lastResult();
    return cls;
}

bool WorkspaceTest::compileText(UClass* cls, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return workspace.compile({{cls, text}}, false);
}

std::vector<std::string> WorkspaceTest::resultTexts() const {
    std::vector<std::string> texts;
    for (const ScriptWorkspace::Message& message : workspace.results())
        texts.push_back(message.text);
    return texts;
}

std::string WorkspaceTest::lastResult() const {
    // Calling back() on an empty list is undefined, so no results gives an empty string.
    return workspace.results().empty() ? std::string() : workspace.results().back().text;
}

} // namespace hv::editor::test
