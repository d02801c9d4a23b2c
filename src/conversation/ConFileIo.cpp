// Conversation files by path.
#include "conversation/ConFileFormat.h"

#include "assets/AssetFiles.h"
#include "core/FileReplace.h"

#include <limits>
#include <system_error>

namespace hv::compiler {

// Moves a conversation file between disk and model, leaving the format to readConFileModel and
// writeConFileModel. Loading takes the whole file into memory first, so one that cannot be opened
// leaves `file` untouched. Saving builds all bytes before it touches the disk. Both report failure
// by returning false, with `error` optional.
bool loadConFile(const std::filesystem::path& path, ConFile& file, std::string* error) {
    const std::optional<std::string> bytes = readAssetFile(path, std::numeric_limits<uint64_t>::max());
    if (!bytes) {
        if (error)
            *error = "cannot open " + path.string();
        return false;
    }
    return readConFileModel(*bytes, file, error);
}

bool saveConFile(const std::filesystem::path& path, const ConFile& file, std::string* error) {
    const std::string bytes = writeConFileModel(file);
    // A folder that cannot be made shows as the failed write below.
    if (path.has_parent_path()) {
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    if (!replaceFile(path, bytes)) {
        if (error)
            *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace hv::compiler
