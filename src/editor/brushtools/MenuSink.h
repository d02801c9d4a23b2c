#pragma once

#include <functional>
#include <string>

namespace hv::editor {

// What the brush and mover menus draw through: the GUI in the editor, a recorder in the tests, so that
// the items' states and the lines their choices issue can be read without driving the GUI.
class MenuSink {
public:
    virtual ~MenuSink() = default;
    // A submenu, or a menu of the menu bar; true while it is open, and endMenu closes it then.
    virtual bool beginMenu(const std::string& label, bool enabled) = 0;
    virtual void endMenu() = 0;
    // True when the item was chosen in this frame.
    virtual bool item(const std::string& label, bool ticked, bool enabled) = 0;
    virtual void separator() = 0;
    // A submenu that draws itself with its own code, known by its label.
    virtual void ownMenu(const std::string& label, const std::function<void()>& draw) = 0;
};

// The menus drawn with the GUI library into the menu being built.
class GuiMenuSink final : public MenuSink {
public:
    bool beginMenu(const std::string& label, bool enabled) override;
    void endMenu() override;
    bool item(const std::string& label, bool ticked, bool enabled) override;
    void separator() override;
    void ownMenu(const std::string& label, const std::function<void()>& draw) override;
};

} // namespace hv::editor
