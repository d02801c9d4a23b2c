#include "package/resources/StoredValues.h"

#include "package/PackageReader.h"

namespace hv {

size_t readTwiceStoredCount(PackageReader& reader, uint64_t minRecordSize) {
    const int32_t count = reader.readI32();
    reader.readI32();
    if (count <= 0)
        return 0;
    reader.requireCount(static_cast<uint64_t>(count), minRecordSize);
    return static_cast<size_t>(count);
}

Vector readVector(PackageReader& reader) {
    Vector v;
    v.x = reader.readFloat();
    v.y = reader.readFloat();
    v.z = reader.readFloat();
    return v;
}

Box readBox(PackageReader& reader) {
    Box box;
    box.min = readVector(reader);
    box.max = readVector(reader);
    box.isValid = reader.readU8() != 0 ? 1 : 0;
    return box;
}

Sphere readSphere(PackageReader& reader) {
    Sphere sphere;
    sphere.x = reader.readFloat();
    sphere.y = reader.readFloat();
    sphere.z = reader.readFloat();
    sphere.radius = reader.readFloat();
    return sphere;
}

} // namespace hv
