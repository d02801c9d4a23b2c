#include "package/resources/UFireTexture.h"

#include "package/PackageReader.h"

#include <stdexcept>

namespace hv {

void UFireTexture::serialize(PackageReader& reader, Linker& linker) {
    UTexture::serialize(reader, linker);
    int32_t count = reader.readCompactIndex();
    if (count < 0)
        throw std::runtime_error("negative array count in mesh");
    reader.requireCount(static_cast<uint64_t>(count), sizeof(Spark));
    sparks.resize(static_cast<size_t>(count));
    for (Spark& spark : sparks) {
        spark.type = reader.readU8();
        spark.heat = reader.readU8();
        spark.x = reader.readU8();
        spark.y = reader.readU8();
        spark.a = reader.readU8();
        spark.b = reader.readU8();
        spark.c = reader.readU8();
        spark.d = reader.readU8();
    }
}

} // namespace hv
