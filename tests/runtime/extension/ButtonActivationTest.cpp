/*
 * Builds a small window tree by hand and checks how a button's activation climbs it. Each script
 * handler is a short piece of bytecode that notes its call and returns a fixed answer, so the
 * noted list shows which windows were asked and in what order. The climb ends at the first true
 * answer, or with false when no window is left.
 */
#include "extension/ButtonActivation.h"
#include "core/TokenCodes.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;

// A window class whose ButtonActivated notes its argument and answers `answer`.
UClass* activatedClass(const char* name, UClass* super, bool answer) {
    test::ClassBuilder cls(name, super);
    cls.function("ButtonActivated")
        .param(PropertyKind::Object, "button")
        .returns(PropertyKind::Bool)
        .code(test::Bytecode()
                  .native(test::WindowFixture::noteEventNative)
                  .end()
                  .op(token::Return)
                  .op(answer ? token::True : token::False)
                  .bytes())
        .build();
    return cls.build();
}

TEST(ButtonActivation, GoesUpUntilAWindowAnswersTrue) {
    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();
    UClass* quiet = activatedClass("QuietWindow", fixture.plainClass, false);
    UClass* taker = activatedClass("TakingWindow", fixture.plainClass, true);
    UWindow* taking = UWindow::newChild(root, taker, false);
    UWindow* plain = UWindow::newChild(taking, fixture.plainClass, false); // no handler: false
    UWindow* panel = UWindow::newChild(plain, quiet, false);
    UWindow* button = UWindow::newChild(panel, quiet, false);
    // Dropped so that notes from making the windows cannot mix with those of the climb.
    fixture.events.clear();
    // The first argument is where the climb starts, the second the button reported. The reported
    // one stays QuietWindow1 at each step, while plain adds no note and does not stop the climb.
    EXPECT_TRUE(bubbleButtonActivated(button, button));
    EXPECT_EQ(fixture.events, (Events{"QuietWindow1.ButtonActivated(QuietWindow1)",
                                      "QuietWindow0.ButtonActivated(QuietWindow1)",
                                      "TakingWindow0.ButtonActivated(QuietWindow1)"}));
    EXPECT_FALSE(bubbleButtonActivated(root, button)); // the top, without a handler
    EXPECT_FALSE(bubbleButtonActivated(nullptr, button));
}

} // namespace
} // namespace hv::extension
