#pragma once

// Edit windows under a shown root that is the GUI's current one, of a script class whose handlers note
// their events as the window fixture's do:
//
//     EditWindowFixture f;
//     UEditWindow* edit = f.make("abc");        // named "Memo", 100 by 40 at 0, 0, no event noted yet
//     edit->keyPressed("x");
//     EXPECT_EQ(f.takeEvents(), (std::vector<std::string>{"FilterChar(x)", ...}));
//
// "NotingEdit" notes TextChanged, EditActivated, VirtualKeyPressed and MouseButtonPressed and answers
// false; its KeyPressed answers true unnoted. Its FilterChar notes "FilterChar(<c>)" and refuses digits,
// empties "#" and turns "*" into "Q". "StoppingEdit" answers MouseButtonPressed with true. Sounds are
// objects named "Type" and "Enter"; the sound hook notes each one played.

#include "extension/widgets/UEditWindow.h"
#include "runtime/extension/GCFixture.h"

#include <string>
#include <vector>

namespace hv::test {

struct EditWindowFixture {
    EditWindowFixture();
    ~EditWindowFixture();

    // A field of the class with the text as its one undo entry, 100 wide and 40 high; the events of its
    // making dropped.
    extension::UEditWindow* make(const std::string& text = {}, UClass* cls = nullptr);
    std::vector<std::string> takeEvents();
    // The GUI clock set to `since` seconds after the field's last edit.
    static void clockAfterEdit(const extension::UEditWindow& edit, double since);

    GCFixture gc;
    extension::URootWindow* root = gc.windows.makeRoot();
    UClass* notingClass = nullptr;
    UClass* stoppingClass = nullptr;
    UObject* typeSound = nullptr;
    UObject* enterSound = nullptr;
};

} // namespace hv::test
