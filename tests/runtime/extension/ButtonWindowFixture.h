#pragma once

// Buttons, toggles and checkboxes under a shown root that is the GUI's current one, with script subclasses
// whose handlers note each event (as the window fixture's do) and answer as asked:
//
//     ButtonWindowFixture f;
//     UClass* cls = f.widgetClass("NotingButton", "Extension.ButtonWindow", {{"ButtonActivated", false}});
//     auto* button = f.make<UButtonWindow>(cls, 0, 0, 40, 20);
//
// Sounds are objects named "Press", "Click", "On" and "Off"; the fixture's sound hook notes each one played.

#include "extension/UWindow.h"
#include "runtime/extension/GCFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace hv::test {

struct ButtonWindowFixture {
    struct Handler {
        const char* event; // ButtonActivated, ToggleChanged, MouseButtonPressed, MouseButtonReleased,
                           // VirtualKeyPressed
        bool answer = false;
        bool destroySelf = false; // the handler destroys its window after noting
    };

    ButtonWindowFixture();
    ~ButtonWindowFixture();

    UClass* widgetClass(const char* name, const char* super, std::initializer_list<Handler> handlers);
    // A shown, sensitive child of the root of the class at the place and size, its sounds set; the events
    // of its making are dropped.
    template <class W> W* make(UClass* cls, float x, float y, float width, float height) {
        return dynamic_cast<W*>(place(cls, x, y, width, height));
    }
    extension::UWindow* place(UClass* cls, float x, float y, float width, float height);
    // The noted events since the last call.
    std::vector<std::string> takeEvents();

    GCFixture gc;
    extension::URootWindow* root = gc.windows.makeRoot();
    UObject* pressSound = nullptr;
    UObject* clickSound = nullptr;
    UObject* onSound = nullptr;
    UObject* offSound = nullptr;
};

} // namespace hv::test
