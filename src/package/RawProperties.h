#pragma once

#include "core/Vector.h"
#include "package/PackageReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

class PackageFile;

// One tag of an export's tagged property stream as the file holds it, nothing resolved.
struct RawTag {
    std::string name;
    uint8_t type = 0;         // the tag type of the info byte's low four bits
    std::string structName;   // struct tags only
    int32_t arrayIndex = 0;   // 0 when the tag has none, and for bool tags
    uint8_t boolValue = 0;    // bool tags: the info byte's top bit
    uint64_t valueOffset = 0; // file position of the value's first byte
    uint32_t size = 0;        // 0 for bool tags
};

// The tags of one export, read straight from its package file by PackageFile::scanProperties, with typed
// lookups by property name (ASCII case ignored) and array index. A lookup takes the first tag of that
// name and index and gives nothing when its type is not the one asked for, even if a later tag would fit.
// Values are read from the file when asked for; the file's errors propagate.
class RawProperties {
public:
    // The file is not owned and must outlive the result.
    RawProperties(const PackageFile* file, std::vector<RawTag> tags, uint64_t dataOffset);

    const PackageFile* file() const { return file_; }
    const std::vector<RawTag>& tags() const { return tags_; }
    // Where the export's native data begins: after the stream's "None" (after the state frame for a
    // class; the serial offset for an export without data).
    uint64_t dataOffset() const { return dataOffset_; }

    const RawTag* find(std::string_view name, int32_t index) const;

    std::optional<uint8_t> byteValue(std::string_view name, int32_t index) const;
    std::optional<int32_t> intValue(std::string_view name, int32_t index) const;
    std::optional<float> floatValue(std::string_view name, int32_t index) const;
    std::optional<bool> boolValue(std::string_view name, int32_t index) const;
    // The compact object reference of an object or class tag, as stored.
    std::optional<int32_t> objectValue(std::string_view name, int32_t index) const;
    // The text of a name tag's name index.
    std::optional<std::string> nameValue(std::string_view name, int32_t index) const;
    // Three floats of a 12-byte struct tag, whatever its struct's name.
    std::optional<Vector> vectorValue(std::string_view name, int32_t index) const;

    // Readers over the whole file, at a tag's value and at the native data.
    PackageReader valueReader(const RawTag& tag) const;
    PackageReader dataReader() const;

private:
    // The first tag of that name and index when its type is `type`.
    const RawTag* findTyped(std::string_view name, int32_t index, uint8_t type) const;

    const PackageFile* file_;
    std::vector<RawTag> tags_;
    uint64_t dataOffset_;
};

} // namespace hv
