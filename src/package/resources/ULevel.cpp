#include "package/resources/ULevel.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UModel.h"

namespace hv {

namespace {

// Smallest stored sizes: a reference, a string, a reach record.
constexpr uint64_t storedReferenceSize = 1;
constexpr uint64_t storedStringSize = 1;
constexpr uint64_t storedReachSpecSize = 4 + 1 + 1 + 4 + 4 + 4 + 1;

// A compact count; zero or less reads nothing. Its records must fit the bytes left.
int32_t readCountOrNone(PackageReader& reader, uint64_t minRecordSize) {
    int32_t count = reader.readCompactIndex();
    if (count <= 0)
        return 0;
    reader.requireCount(static_cast<uint64_t>(count), minRecordSize);
    return count;
}

// The stored URL keeps only the map, the options and the portal: "map?option...#portal".
std::string readUrl(PackageReader& reader) {
    reader.readString(); // protocol
    reader.readString(); // host
    std::string url = reader.readString();
    std::string portal = reader.readString();
    int32_t optionCount = readCountOrNone(reader, storedStringSize);
    for (int32_t i = 0; i < optionCount; ++i)
        url += "?" + reader.readString();
    if (!portal.empty())
        url += "#" + portal;
    reader.readI32(); // port
    reader.readU32(); // valid
    return url;
}

} // namespace

void ULevel::serialize(PackageReader& reader, Linker& linker) {
    actors.resize(readTwiceStoredCount(reader, storedReferenceSize));
    for (UObject*& actor : actors)
        actor = linker.readObject(reader);

    url = readUrl(reader);
    model = dynamic_cast<UModel*>(linker.readObject(reader));

    int32_t reachSpecCount = readCountOrNone(reader, storedReachSpecSize);
    for (int32_t i = 0; i < reachSpecCount; ++i) {
        ReachSpec reach;
        reach.distance = reader.readI32();
        reach.start = linker.readObject(reader);
        reach.end = linker.readObject(reader);
        reach.collisionRadius = reader.readI32();
        reach.collisionHeight = reader.readI32();
        reach.reachFlags = reader.readI32();
        reach.pruned = reader.readU8();
        reachSpecs.push_back(reach);
    }

    timeSeconds = reader.readFloat();
    linker.readObject(reader); // a spare reference; writers store none
    for (UObject*& block : textBlocks)
        block = linker.readObject(reader);

    int32_t travelCount = readCountOrNone(reader, 2 * storedStringSize);
    for (int32_t i = 0; i < travelCount; ++i) {
        std::string key = reader.readString();
        travelInfo.emplace_back(std::move(key), reader.readString());
    }
}

} // namespace hv
