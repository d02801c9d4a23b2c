// The automatic-name counters and their seeding from a package's stored file.
#include "assets/textures/TextureNames.h"
#include "assets/AssetsState.h"
#include "assets/textures/TextureLookups.h"

#include "core/AsciiCase.h"
#include "core/UObject.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/resources/UPalette.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace hv::compiler {

namespace {

// The counters and the seeded package names of one life of the object system: the runtime reset (tests
// and fuzzing only) starts them again.
TextureNameCounters& nameCounters() {
    return assetsState().textureNames;
}

// The number after the word when the name is the word (any case) followed by digits only; names whose
// number does not fit 64 bits are left out.
std::optional<uint32_t> automaticNumber(std::string_view name, std::string_view word) {
    if (name.size() <= word.size() || !equalsIgnoreCase(name.substr(0, word.size()), word))
        return std::nullopt;
    uint64_t number = 0;
    for (char digit : name.substr(word.size())) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        const auto value = uint64_t(digit - '0');
        if (number > (UINT64_MAX - value) / 10)
            return std::nullopt;
        number = number * 10 + value;
    }
    return uint32_t(number); // the low 32 bits, as the counters hold them
}

void lowerTo(std::optional<uint32_t>& minimum, std::optional<uint32_t> number) {
    if (number && (!minimum || *number < *minimum))
        minimum = number;
}

} // namespace

Name uniqueObjectName(UObject* outer, std::string_view base) {
    uint32_t& counter = nameCounters().next[std::string(base)];
    for (;;) {
        const std::string candidate = std::string(base) + std::to_string(counter++);
        const Name existing = Name::find(candidate);
        if (existing.isNone() || !findChild(outer, existing))
            return Name(candidate);
    }
}

UPalette* newPalette(UObject* outer, uint32_t objectFlags) {
    const Name name = uniqueObjectName(outer, "Palette");
    return dynamic_cast<UPalette*>(newObject(intrinsicClass(Name("Palette")), outer, name, objectFlags));
}

void seedNameCounters(const UObject* package) {
    if (!package)
        return;
    TextureNameCounters& counters = nameCounters();
    const std::string packageName = package->name.str();
    if (!counters.seeded.insert(foldedCopy(packageName)).second)
        return;
    const std::filesystem::path path = gameDirectory() / "System" / (packageName + ".q");
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    const PackageFile file = readPackageFile(path);
    std::optional<uint32_t> paletteMinimum;
    std::optional<uint32_t> textureMinimum;
    const auto count = static_cast<int32_t>(file.exports().size());
    for (int32_t reference = 1; reference <= count; ++reference) {
        LookupFault fault = LookupFault::none;
        const std::string* className = file.findClassName(reference, fault);
        const std::string* objectName = file.findObjectName(reference, fault);
        if (!className || !objectName)
            continue;
        if (*className == "Palette")
            lowerTo(paletteMinimum, automaticNumber(*objectName, "Palette"));
        else if (*className == "Texture")
            lowerTo(textureMinimum, automaticNumber(*objectName, "Texture"));
    }
    if (paletteMinimum && *paletteMinimum != 0)
        counters.next["Palette"] = *paletteMinimum - 1;
    if (textureMinimum)
        counters.next["Texture"] = *textureMinimum;
}

} // namespace hv::compiler
