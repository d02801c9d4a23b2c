/*
 * Reads and writes the small records that resource classes share: counts, vectors, boxes and
 * spheres. Fields pass through the reader or writer one at a time, so the order of the statements
 * is the stored format, and a read function and its write partner must change together.
 */
#include "package/resources/StoredValues.h"

#include "package/PackageReader.h"
#include "package/Writer.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace hv {

size_t readTwiceStoredCount(PackageReader& reader, uint64_t minRecordSize) {
    const int32_t count = reader.readI32();
    reader.readI32();
    if (count <= 0)
        return 0;
    // The sign is dealt with above, since a negative count would turn into a huge one in this
    // cast. Checking here lets callers resize to the result directly.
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

Writer& writeVector(Writer& out, const Vector& v) {
    out.writeFloat(v.x);
    out.writeFloat(v.y);
    out.writeFloat(v.z);
    return out;
}

void writeBox(Writer& out, const Box& box) {
    writeVector(out, box.min);
    writeVector(out, box.max);
    out.writeU8(box.isValid);
}

void writeSphere(Writer& out, const Sphere& sphere) {
    out.writeFloat(sphere.x);
    out.writeFloat(sphere.y);
    out.writeFloat(sphere.z);
    out.writeFloat(sphere.radius);
}

int32_t storedCount(size_t count, const char* what) {
    // 2147483647 still passes. A larger count would not survive the cast below and could come out
    // negative, which readTwiceStoredCount takes as an empty list.
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error(std::string(what) + " too large to store");
    return static_cast<int32_t>(count);
}

} // namespace hv
