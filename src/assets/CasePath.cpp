#include "assets/CasePath.h"

#include "core/AsciiCase.h"

#include <algorithm>

namespace hv::compiler {

namespace fs = std::filesystem;

fs::path resolvePathIgnoringCase(const fs::path& base, const fs::path& file) {
    fs::path current = base;
    for (const fs::path& component : file) {
        fs::path candidate = current / component;
        if (fs::status(candidate).type() == fs::file_type::not_found && !current.empty() &&
            fs::is_directory(current)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(current)) {
                if (equalsIgnoreCase(entry.path().filename().string(), component.string())) {
                    candidate = entry.path();
                    break;
                }
            }
        }
        current = candidate;
    }
    return current;
}

bool isInsideDirectory(const fs::path& directory, const fs::path& path) {
    const fs::path outer = fs::weakly_canonical(fs::absolute(directory));
    const fs::path inner = fs::weakly_canonical(fs::absolute(path));
    // A trailing separator gives an empty last component; it names the same directory.
    auto end = [](const fs::path& p) {
        auto last = p.end();
        if (last != p.begin() && std::prev(last)->empty())
            --last;
        return last;
    };
    const auto outerEnd = end(outer);
    const auto innerEnd = end(inner);
    auto [mismatchOuter, mismatchInner] = std::mismatch(outer.begin(), outerEnd, inner.begin(), innerEnd);
    (void)mismatchInner;
    return mismatchOuter == outerEnd;
}

} // namespace hv::compiler
