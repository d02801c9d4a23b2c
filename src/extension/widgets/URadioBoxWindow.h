#pragma once

#include "extension/UWindow.h"

namespace hv::extension {

class UToggleWindow;

// Keeps at most one toggle window among its descendants switched on; with bOneCheck the chosen one
// cannot be switched off. Its children overlap, each as large as the box.
class URadioBoxWindow : public UTabGroupWindow {
public:
    // The largest of the visible children's sizes; no script event.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // Every visible child over the whole box; no script event.
    void configurationChanged() override;
    bool toggleChanged(UObject* toggle, bool state) override;

    // The first toggle window that is on, the box and its descendants taken last child first.
    UToggleWindow* selectedToggle();
};

} // namespace hv::extension
