#include "assets/CasePath.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <system_error>

namespace hv::compiler {

namespace fs = std::filesystem;

fs::path resolvePathIgnoringCase(const fs::path& base, const fs::path& file, FolderErrors errors) {
    // An error is thrown, or taken as "nothing here" when the caller asks for that.
    const auto failed = [errors](std::error_code& error, const fs::path& path) {
        if (error && errors == FolderErrors::throwThem)
            throw fs::filesystem_error("cannot resolve the path", path, error);
        return static_cast<bool>(error);
    };
    // The type of what the path names: not_found when nothing, none when the system could not tell.
    const auto typeOf = [&failed](const fs::path& path) {
        std::error_code error;
        const fs::file_type type = fs::status(path, error).type();
        if (type == fs::file_type::none)
            failed(error, path);
        return type;
    };
    fs::path current = base;
    for (const fs::path& component : file) {
        fs::path candidate = current / component;
        const fs::file_type type = typeOf(candidate);
        const bool missing = type == fs::file_type::not_found || type == fs::file_type::none;
        std::error_code error;
        if (missing && !current.empty() && typeOf(current) == fs::file_type::directory) {
            fs::directory_iterator entries(current, error);
            for (; !failed(error, current) && entries != fs::directory_iterator(); entries.increment(error)) {
                if (equalsIgnoreCase(entries->path().filename().string(), component.string())) {
                    candidate = entries->path();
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
