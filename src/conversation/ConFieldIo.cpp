// The fields the reader and the writer treat beyond one primitive: Comment texts and skill markers.
#include "conversation/ConFieldIo.h"

namespace hv::compiler {

// A negative byte count is as short as a missing one; the units end at the first 0 unit.
void ConFieldReader::field(ConUnitsField<std::string> comment) {
    const std::string_view bytes = readConBytes(reader, readConInt(reader));
    std::vector<uint16_t> units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    comment.text = conUnitsToText(units);
}

int32_t ConFieldReader::skillMarker(ConChoice& choice) {
    const int32_t marker = readConInt(reader);
    choice.bRequiresSkill = marker >= 0;
    choice.skillID = marker;
    return marker;
}

void ConFieldWriter::field(ConUnitsField<const std::string> comment) {
    const std::vector<uint16_t> units = conTextToUnits(comment.text);
    writeConInt(writer, static_cast<int32_t>((units.size() + 1) * 2)); // the closing 0 unit included
    for (uint16_t unit : units) {
        writer.out.push_back(static_cast<char>(unit & 0xFF));
        writer.out.push_back(static_cast<char>(unit >> 8));
    }
    writer.out.append(2, '\0');
}

int32_t ConFieldWriter::skillMarker(const ConChoice& choice) {
    const int32_t marker = choice.bRequiresSkill ? (choice.skillID < 0 ? 0 : choice.skillID) : -1;
    writeConInt(writer, marker);
    return marker;
}

} // namespace hv::compiler
