#pragma once

// Whether a name may become a map's package name.
#include <filesystem>
#include <string>

namespace hv::editor {

class Document;

// True when a map of this name would share its package with another: a package loaded or made in this
// run, or one the package registry holds a file for, other than the current map's own (its name, or the
// package its level is in) and other than a package made in this run that holds a level (a map made
// earlier). For a file being opened (`openedFile` given) a registered map, or that file itself, is no
// clash: opening it only changes which file the name loads in this run.
bool mapNameClashes(const Document& document, const std::string& name,
                    const std::filesystem::path& openedFile = {});

// When the name clashes: the status says so, standard error too, and the result is true.
bool refuseClashingMapName(Document& document, const std::string& name,
                           const std::filesystem::path& openedFile = {});

} // namespace hv::editor
