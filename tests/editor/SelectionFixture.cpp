/*
 * Gives each test an open map named T on top of the level fixture's editor, plus a GUI context
 * that exists from set-up to tear-down. The spawn helpers go through the document and refresh its
 * actor list, while the box room is made by running editor commands as text.
 */
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {

void SelectionFixture::SetUp() {
    LevelFixture::SetUp();
    ASSERT_TRUE(editor->newMap("T"));
    ImGui::CreateContext();
    io = &ImGui::GetIO();
    // With a null name ImGui neither reads nor writes its settings file.
    io->IniFilename = nullptr;
}

void SelectionFixture::TearDown() {
    // A failed assertion in SetUp can end it before the context exists.
    if (ImGui::GetCurrentContext())
        ImGui::DestroyContext();
    LevelFixture::TearDown();
}

UObject* SelectionFixture::spawn(const std::string& className, const Vector& location) {
    UObject* actor =
        editor->document().spawnActor(editor->document().qualifyClassName(className), location, {});
    editor->document().refreshActorList();
    return actor;
}

void SelectionFixture::buildBoxRoom() {
    ASSERT_TRUE(editor->command("cube 512 512 512"));
    ASSERT_TRUE(editor->command("csgsubtract"));
    ASSERT_TRUE(editor->command("rebuild"));
    // Tests that look at undo steps then see only their own.
    editor->document().history().clear();
    ASSERT_EQ(editor->document().level()->model->surfs.size(), 6u);
}

UObject* SelectionFixture::spawnBrush(const Vector& location) {
    UObject* actor = editor->document().spawnActor(editor->document().qualifyClassName("Brush"), location, {},
                                                   editor->document().builderBrush());
    editor->document().refreshActorList();
    return actor;
}

Vector SelectionFixture::locationOf(const UObject* actor) const {
    return scriptValueAt<Vector>(*actor, offsets::Actor::Location);
}

std::vector<std::string> SelectionFixture::names(const std::vector<UObject*>& actors) {
    std::vector<std::string> out;
    // Null entries keep their place.
    for (const UObject* actor : actors)
        out.push_back(actor ? actor->name.str() : "null");
    return out;
}

} // namespace hv::editor::test
