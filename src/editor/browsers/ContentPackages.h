#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hv::editor {

// The content packages the browsers show and those changed since they were saved.
struct ContentPackages {
    // Ordered by first change, each once; a package leaves it when it is saved.
    std::vector<std::string> modified;
    // The package each content browser shows; empty when none.
    std::string texturePackage;
    std::string soundPackage;
    std::string musicPackage;
    std::string meshPackage;
};

// What the "Save Content Package" submenu offers: the modified packages, then each browser's package
// that is set and not among them yet.
std::vector<std::string> saveContentCandidates(const ContentPackages& packages);

// The "Save Content Package" submenu, disabled without candidates; an item leaves "savecontent <name>"
// for the next frame through `defer`.
void saveContentMenu(const ContentPackages& packages, const std::function<void(std::string line)>& defer);

// Opens the popup when it is the pending one (byte for byte) and clears the request; otherwise nothing,
// so a request waits until its owner draws.
void openRequestedPopup(std::string& pendingPopup, const std::string& popup);

} // namespace hv::editor
