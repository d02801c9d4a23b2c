// The popup requests and the audio opening of an editor on a new map.
#include "../PropertyGuiFixture.h"

#include "editor/program/Editor.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace hv::editor::test {
namespace {

using ContentRequests = PropertyGuiFixture;

TEST_F(ContentRequests, AudioIsOpenedOnceAndAFailureIsTriedAgain) {
    int attempts = 0;
    editor->audio().init = [&] { return ++attempts == 2; };
    EXPECT_FALSE(editor->ensureAudio());
    EXPECT_TRUE(editor->ensureAudio());
    EXPECT_TRUE(editor->ensureAudio());
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(editor->audioStarted());
}

TEST_F(ContentRequests, APopupOpensOnlyWhereItsOwnerAsksForIt) {
    editor->requestPopup("Import Texture");
    bool wrongOpened = true;
    bool rightOpened = false;
    // The popup calls run inside a frame because ImGui resolves a popup's name against the current
    // window's ID stack.
    frame(
        [&] {
            editor->openRequestedPopup("Import texture"); // differs in case: not this one
            wrongOpened = ImGui::IsPopupOpen("Import texture");
            EXPECT_EQ(editor->pendingPopup(), "Import Texture");
            editor->openRequestedPopup("Import Texture");
            rightOpened = ImGui::IsPopupOpen("Import Texture");
        },
        false);
    EXPECT_FALSE(wrongOpened);
    EXPECT_TRUE(rightOpened);
    // The mismatched name left the request pending; the matching one uses it up.
    EXPECT_TRUE(editor->pendingPopup().empty());
}

} // namespace
} // namespace hv::editor::test
