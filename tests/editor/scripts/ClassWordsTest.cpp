// The class words, "editscript" and "compilescripts" through the editor's command language, on the game
// data the build makes, in a fake home.
#include "../LevelFixture.h"

#include "editor/scripts/ScriptEditor.h"

#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"

#include <filesystem>
#include <memory>

namespace hv::editor::test {
namespace {

// Sends command lines to a whole editor and checks what each leaves behind: the status text, the
// script tabs, the current class, and the classes held by the defaults panel and the class menu.
// These pieces share pointers to the same classes, so deleting or reloading one has to update all
// of them. Tabs hold text without carriage returns beside the class's own script text, and edits
// live only in the tab until a compile succeeds. Many tests depend on tab positions, which follow
// the order of opening.
class ClassWords : public LevelFixture {
protected:
    bool run(const std::string& line) { return editor->command(line); }
    std::string status() const { return editor->document().status(); }
    ScriptEditor& scripts() { return editor->scriptEditor(); }
    // A null class gives an empty path, so the tables can expect "no class" without a separate
    // check.
    std::string pathOf(const UClass* cls) const { return cls ? cls->pathName() : std::string(); }
    // The class's source file, written with the given text.
    std::filesystem::path writeSource(const std::string& package, const std::string& name,
                                      const std::string& text) {
        // The Classes folder under a package folder is what makes loadclass put the class into
        // that package.
        return home.dir().write(".local/share/halvan/" + package + "/Classes/" + name + ".qc", text);
    }
};

TEST_F(ClassWords, WordsWithoutSideEffectsOnTabs) {
    struct Case {
        std::string line;
        bool result;
        std::string status;
        std::string defaultsClass;
        bool defaultsShown;
        std::string menuClass;
    };
    // The rows share one editor and their order matters. Engine.Light is shown again after the
    // failed classdefaults so that "close" has something to clear, and the failed classmenu
    // likewise has to drop the class set by the row before it.
    const std::vector<Case> cases = {
        {"classdefaults Engine.Light", true, "before", "Engine.Light", true, ""},
        {"classdefaults NoSuchClass", false, "before", "", false, ""},
        {"classdefaults Engine.Light", true, "before", "Engine.Light", true, ""},
        {"classdefaults close", true, "before", "", false, ""},
        {"classmenu Engine.Light", true, "before", "", false, "Engine.Light"},
        {"classmenu NoSuchClass", false, "before", "", false, ""},
        // Two blanks before the value, a blank inside it.
        {"setdefault Engine.Actor BindName  two words", true, "Set default Actor.BindName to two words", "",
         false, ""},
        {"setdefault Engine.Actor NoSuchProperty 1", false, "Error, Actor has no property NoSuchProperty", "",
         false, ""},
        {"exportclass close", false, "Error, class has no script to export", "", false, ""},
        {"exportclass Engine.Light", true, "exported Light.qc", "", false, ""},
        {"Exportclass Engine.Light", false, "unknown command Exportclass", "", false, ""},
        {"editscript NoSuchClass", false, "no script for NoSuchClass", "", false, ""},
    };
    for (const Case& c : cases) {
        // A marker status: rows that expect "before" show that the word leaves the status alone,
        // even when it fails.
        editor->document().setStatus("before");
        // Reset for each row, so that "classes" found below comes from this row's classmenu and
        // not from an earlier one.
        editor->ui().requestTab("");
        EXPECT_EQ(run(c.line), c.result) << c.line;
        EXPECT_EQ(status(), c.status) << c.line;
        EXPECT_EQ(pathOf(editor->properties().classDefaultsClass()), c.defaultsClass) << c.line;
        EXPECT_EQ(editor->properties().classDefaultsShown(), c.defaultsShown) << c.line;
        EXPECT_EQ(pathOf(scripts().classMenuClass()), c.menuClass) << c.line;
        // The tab is brought forward even when the class is not found; the request to open the
        // menu is checked only when it is.
        if (c.line.starts_with("classmenu")) {
            EXPECT_EQ(editor->ui().currentTab(), "classes") << c.line;
            if (c.result) {
                EXPECT_TRUE(scripts().openClassMenuRequested()) << c.line;
            }
        }
    }
    EXPECT_EQ(pathOf(editor->document().currentClass()), "Engine.Light");
    EXPECT_TRUE(scripts().tabs().empty());
    // Written by the exportclass row, inside the fake home.
    EXPECT_TRUE(
        std::filesystem::is_regular_file(home.dataHome() / "halvan" / "Engine" / "Classes" / "Light.qc"));
}

TEST_F(ClassWords, ClassWithoutDefaultObject) {
    ASSERT_TRUE(run("newclass MyMod Bare Actor")) << status();
    UClass* bare = findClass("MyMod.Bare");
    ASSERT_NE(bare, nullptr);
    ASSERT_TRUE(run("classdefaults MyMod.Bare"));
    // Moved out rather than destroyed, so the same class can be tried without its defaults and
    // then be made whole again.
    std::unique_ptr<UObject> defaults = std::move(bare->defaultObject);
    EXPECT_FALSE(run("classdefaults MyMod.Bare"));
    EXPECT_EQ(status(), "Bare has no default properties");
    // The refused command still records the class, but the panel stays hidden.
    EXPECT_EQ(editor->properties().classDefaultsClass(), bare);
    EXPECT_FALSE(editor->properties().classDefaultsShown());
    // Without this the local pointer would destroy the object when the test ends, leaving the
    // class without it.
    bare->defaultObject = std::move(defaults);
}

TEST_F(ClassWords, EditScriptOpensOneTabPerClass) {
    ASSERT_TRUE(run("editscript Engine.Light")) << status();
    ASSERT_TRUE(run("editscript Engine.Actor"));
    ASSERT_TRUE(run("editscript Engine.Light"));
    ASSERT_EQ(scripts().tabs().size(), 2u);
    // The third command finds Engine.Light already open at index 0 and asks for that tab again
    // instead of adding one.
    EXPECT_EQ(scripts().requestedTab(), 0);
    EXPECT_TRUE(editor->ui().scriptEditorOpen());
    const ScriptTab& light = scripts().tabs()[0];
    EXPECT_EQ(light.text, stripCarriageReturns(findClass("Engine.Light")->scriptText->text));
    EXPECT_EQ(light.text.find('\r'), std::string::npos);
    EXPECT_FALSE(light.modified());
    // Opened without an error to show, the tab asks for no jump to a line.
    EXPECT_EQ(light.gotoLine, 0);
}

TEST_F(ClassWords, CompileKeepsEditsOnFailureAndReloadsOnSuccess) {
    // Creating a class opens its tab, so no editscript is needed here.
    ASSERT_TRUE(run("newclass MyMod MyLight Engine.Light")) << status();
    ASSERT_EQ(scripts().tabs().size(), 1u);
    ScriptTab& tab = scripts().tabs()[0];
    const std::string clean = tab.text;
    // A bare word is no valid declaration, so the compile must fail and leave this text in the
    // tab.
    tab.text += "stray\n";
    EXPECT_FALSE(run("compilescripts changed"));
    EXPECT_NE(status().find("Failure"), std::string::npos) << status();
    ASSERT_EQ(scripts().tabs().size(), 1u);
    EXPECT_EQ(scripts().tabs()[0].text, clean + "stray\n");
    EXPECT_EQ(scripts().requestedTab(), 0);
    // The failure also points the tab at a line; the number depends on the template's length, so
    // any positive one will do.
    EXPECT_GT(scripts().tabs()[0].gotoLine, 0);

    // Built from the text saved before the stray line, so the only difference from the template is
    // a valid variable.
    scripts().tabs()[0].text = clean + "var int Glow;\n";
    EXPECT_TRUE(run("compilescripts changed")) << status();
    EXPECT_TRUE(status().starts_with("Success")) << status();
    // Fetched again after the compile, since an older reference could dangle if the tabs were
    // rebuilt.
    const ScriptTab& reloaded = scripts().tabs()[0];
    EXPECT_FALSE(reloaded.modified());
    EXPECT_EQ(reloaded.text, stripCarriageReturns(findClass("MyMod.MyLight")->scriptText->text));
    EXPECT_NE(reloaded.text.find("var int Glow;"), std::string::npos);
}

TEST_F(ClassWords, DeleteClearsEveryReference) {
    ASSERT_TRUE(run("newclass MyMod MyLight Engine.Light")) << status();
    // MyLight's tab was opened first by newclass, so Engine.Light sits at index 1 until the
    // deletion moves it to 0.
    ASSERT_TRUE(run("editscript Engine.Light"));
    ASSERT_TRUE(run("classdefaults MyMod.MyLight"));
    ASSERT_TRUE(run("classmenu MyMod.MyLight"));
    ASSERT_EQ(scripts().tabs().size(), 2u);

    // A refused delete keeps the tabs and the class.
    EXPECT_FALSE(run("deleteclass Engine.Light"));
    EXPECT_TRUE(status().starts_with("Error, ")) << status();
    EXPECT_EQ(scripts().tabs().size(), 2u);

    EXPECT_TRUE(run("deleteclass MyMod.MyLight")) << status();
    EXPECT_EQ(status(), "Deleted MyMod.MyLight");
    ASSERT_EQ(scripts().tabs().size(), 1u);
    EXPECT_EQ(pathOf(scripts().tabs()[0].scriptClass), "Engine.Light");
    // The current class falls back to Engine.Light, the deleted class's parent and the one tab
    // left.
    EXPECT_EQ(pathOf(editor->document().currentClass()), "Engine.Light");
    EXPECT_EQ(editor->properties().classDefaultsClass(), nullptr);
    // The panel stays open with no class in it, unlike after "classdefaults close", which hides it
    // as well.
    EXPECT_TRUE(editor->properties().classDefaultsShown());
    EXPECT_EQ(scripts().classMenuClass(), nullptr);
    // Searched by name through every parent's children, so a leftover entry is found wherever it
    // hangs.
    for (const auto& [parent, children] : editor->document().classTree())
        for (const UClass* child : children)
            EXPECT_NE(child->name.str(), "MyLight");
}

// Creating or loading another class leaves the edits nothing has compiled yet.
TEST_F(ClassWords, ModifiedTabKeptAcrossNewAndLoadedClasses) {
    ASSERT_TRUE(run("editscript Engine.Light"));
    scripts().tabs()[0].text += "// mine\n";
    const std::string edited = scripts().tabs()[0].text;
    ASSERT_TRUE(run("editscript Engine.Actor"));
    ASSERT_TRUE(run("newclass MyMod MyLight Engine.Light")) << status();
    // Light, Actor and MyLight hold indexes 0, 1 and 2: the new tab is added at the end, and the
    // edited one keeps its place and text.
    ASSERT_EQ(scripts().tabs().size(), 3u);
    EXPECT_EQ(scripts().tabs()[0].text, edited);
    EXPECT_TRUE(scripts().tabs()[0].modified());
    EXPECT_EQ(pathOf(scripts().tabs()[2].scriptClass), "MyMod.MyLight");
    EXPECT_EQ(scripts().requestedTab(), 2);
    EXPECT_EQ(pathOf(editor->document().currentClass()), "MyMod.MyLight");

    const auto loose = writeSource("MyMod", "Extra", "class Extra expands Actor;\r\n");
    ASSERT_TRUE(run("loadclass " + loose.string())) << status();
    EXPECT_EQ(scripts().tabs()[0].text, edited);
    EXPECT_EQ(pathOf(scripts().tabs().back().scriptClass), "MyMod.Extra");

    // The loaded class's own tab takes what was loaded.
    scripts().tabs().back().text += "// lost\n";
    // Loading the same file again replaces the tab's text, so the line added above is dropped and
    // the tab counts as unmodified.
    ASSERT_TRUE(run("loadclass " + loose.string())) << status();
    EXPECT_FALSE(scripts().tabs().back().modified());
    EXPECT_EQ(scripts().tabs().back().text, stripCarriageReturns(findClass("MyMod.Extra")->scriptText->text));
}

// A new class whose load failed was thrown away: no tab for it, only the status.
TEST_F(ClassWords, BrokenNewClassOpensNoTab) {
    // The variable has no name, so the class is created but its source does not compile.
    const auto path = writeSource("MyMod", "Foo", "class Foo expands Actor;\r\nvar int;\r\n");
    EXPECT_FALSE(run("loadclass " + path.string()));
    EXPECT_EQ(status(), "Failure: " + path.string() + " was not loaded");
    EXPECT_TRUE(scripts().tabs().empty());
    // The messages outlive the class they name. Opening a tab from a message's class without
    // looking at pendingKill would show a dead class, so the test first makes sure such a message
    // exists.
    bool namesDeadClass = false;
    for (const auto& result : editor->workspace().results())
        namesDeadClass = namesDeadClass || (result.sourceClass && result.sourceClass->pendingKill);
    EXPECT_TRUE(namesDeadClass) << "the fault this guards needs a result naming the discarded class";
}

// A failed reload of an existing class shows the file that failed, as an edit of the class.
TEST_F(ClassWords, BrokenReloadShowsTheFile) {
    ASSERT_TRUE(run("newclass MyMod MyLight Engine.Light")) << status();
    // The error stands on the third line, after a blank one, so the expected gotoLine of 3 also
    // shows that empty lines are counted.
    const std::string broken = "class MyLight expands Light;\r\n\r\nvar int;\r\n";
    const auto path = writeSource("MyMod", "MyLight", broken);
    EXPECT_FALSE(run("loadclass " + path.string()));
    EXPECT_TRUE(status().starts_with("Failure")) << status();
    ASSERT_EQ(scripts().tabs().size(), 1u);
    const ScriptTab& tab = scripts().tabs()[0];
    EXPECT_EQ(tab.text, "class MyLight expands Light;\n\nvar int;\n");
    // The text comes from the file while the class keeps its earlier script, so the tab counts as
    // edited.
    EXPECT_TRUE(tab.modified());
    EXPECT_EQ(tab.gotoLine, 3);
}

} // namespace
} // namespace hv::editor::test
