/*
 * Looks up one text in a package's localisation file and turns a missing one into a visible
 * marker.
 */
#include "core/Localization.h"

#include "core/ConfigStore.h"

namespace hv {

std::string localize(std::string_view section, std::string_view key, std::string_view package) {
    std::optional<std::string> value = ConfigStore::localisationFile(package)->get(section, key);
    if (!value) {
        std::string missing = "<?int?";
        missing.append(package).append(".").append(section).append(".").append(key).append("?>");
        return missing;
    }
    // A lone quote is both first and last character; the size test leaves it whole.
    if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
        return value->substr(1, value->size() - 2);
    return *value;
}

} // namespace hv
