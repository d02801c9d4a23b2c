#pragma once

// The window natives registered over the window fixture's classes, with a shown root and helpers to hang
// placed windows under it:
//
//     UWindow* a = placed(root, 10, 10, 50, 40);      // shown, at (10, 10), 50 by 40
//     EXPECT_EQ(run<UObject*>(root, 1472, {floatArg(12), floatArg(12), var("Ratio"), var("Ratio")}), a);

#include "extension/UWindow.h"
#include "runtime/extension/NativeCallTest.h"
#include "runtime/extension/WindowFixture.h"

namespace hv::test {

class WindowNativesFixture : public NativeCallTest {
protected:
    WindowNativesFixture();

    // A child of the class (plain windows by default) with its place and size as the last layout left
    // them, shown or hidden.
    extension::UWindow* placed(extension::UWindow* parent, float x, float y, float width, float height,
                               bool visible = true, UClass* cls = nullptr);

    WindowFixture windows;
    extension::URootWindow* root = windows.makeRoot();
};

} // namespace hv::test
