#pragma once

// List windows under the button fixture's shown root, of a script subclass whose ListSelectionChanged and
// ListRowActivated handlers note their arguments; natives called through a real frame:
//
//     class MyListTest : public test::ListWindowTest {};
//     TEST_F(MyListTest, ...) { add("a;b"); EXPECT_EQ(texts(), ...); }
//
// The fixture font is 10 high, so a row is 12 high with the default insets.

#include "extension/GuiState.h"
#include "extension/widgets/UListWindow.h"
#include "runtime/extension/ButtonWindowFixture.h"
#include "runtime/extension/NativeCallTest.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace hv::test {

class ListWindowTest : public NativeCallTest {
protected:
    using Events = std::vector<std::string>;

    ListWindowTest();
    ~ListWindowTest() override;

    // A list named "List" of the noting class under the parent, placed at 0, 0 with the size.
    extension::UListWindow* makeList(UClass* cls, extension::UWindow* parent, float width, float height);
    // A subclass of the noting list whose ListSelectionChanged also selects the row of that id (native 1751).
    UClass* reselectingClass(int32_t rowId);

    void call(uint16_t native, std::initializer_list<Bytecode> args = {}) { runVoid(list, native, args); }
    template <class R> R get(uint16_t native, std::initializer_list<Bytecode> args = {}) {
        return run<R>(list, native, args);
    }
    int32_t add(const std::string& text) { return get<int32_t>(1730, {stringArg(text)}); }
    // Each row's fields joined by '|', in display order.
    std::vector<std::string> texts() const;
    std::vector<int32_t> selectedLines() const;
    Events takeEvents() { return buttons.takeEvents(); }
    void holdKey(uint8_t key, bool down) { extension::guiState().keyDown[key] = down ? 1 : 0; }

    ButtonWindowFixture buttons;
    UClass* listClass = nullptr;
    extension::UListWindow* list = nullptr;
};

} // namespace hv::test
