/*
 * Loads a fire texture by running the plain texture's serialize and then filling the spark list
 * from the bytes that follow, so the base call has to stay first.
 */
#include "package/resources/UFireTexture.h"

#include "package/PackageReader.h"


namespace hv {

void UFireTexture::serialize(PackageReader& reader, Linker& linker) {
    UTexture::serialize(reader, linker);
    sparks.resize(reader.readArrayCount(sizeof(Spark), "negative array count in mesh"));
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
