#pragma once

// Container windows under the button fixture's shown root, with children whose size and granularity the
// test sets, and script subclasses whose handlers note each event (as the window fixture's do):
//
//     ContainerWindowFixture f;
//     auto* clip = f.make<UClipWindow>(f.handlers("NotingClip", "Extension.ClipWindow",
//                                                 {{"ClipAttributesChanged"}}), f.gc().root, 0, 0, 35, 20);
//     SizedWindow* child = f.sized(clip, 100, 20);
//     clip->configurationChanged();

#include "extension/UWindow.h"
#include "runtime/extension/ButtonWindowFixture.h"

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace hv::test {

// A window whose preferred size and granularity are fixed by the test; it counts the size queries.
class SizedWindow : public extension::UWindow {
public:
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    void parentRequestedGranularity(float& horizontal, float& vertical) override;

    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;
    float granularityH = 1.0f;
    float granularityV = 1.0f;
    int queries = 0;
    // What the last query gave; NaN for a size left open.
    float givenWidth = std::numeric_limits<float>::quiet_NaN();
    float givenHeight = std::numeric_limits<float>::quiet_NaN();
};

struct ContainerWindowFixture {
    struct Handler {
        const char* event; // ClipAttributesChanged, ClipPositionChanged, ToggleChanged, ConfigurationChanged,
                           // DrawWindow, ChildRequestedReconfiguration
        bool answer = false;
    };

    ContainerWindowFixture();

    // A script subclass of `super` with noting handlers.
    UClass* handlers(const char* name, const char* super, std::initializer_list<Handler> list);
    // A script subclass of `super` whose ParentRequestedGranularity answers h x v.
    UClass* granularityClass(const char* name, const char* super, float h, float v);
    // A child of the class at the place and size, shown without asking the parent; the events of its making
    // are dropped.
    template <class W> W* make(UClass* cls, extension::UWindow* parent, float x, float y, float w, float h) {
        return dynamic_cast<W*>(place(cls, parent, x, y, w, h));
    }
    extension::UWindow* place(UClass* cls, extension::UWindow* parent, float x, float y, float w, float h);
    // A shown SizedWindow child with that preferred size (granularity 1 x 1).
    SizedWindow* sized(extension::UWindow* parent, float width, float height);
    std::vector<std::string> takeEvents() { return buttons.takeEvents(); }

    ButtonWindowFixture buttons;
    UClass* sizedClass = nullptr;
};

} // namespace hv::test
