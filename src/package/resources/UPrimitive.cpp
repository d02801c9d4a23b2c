/*
 * Reads the bounding box and then the sphere, which UModel::serialize needs ahead of its own
 * arrays.
 */
#include "package/resources/UPrimitive.h"

#include "package/resources/StoredValues.h"

namespace hv {

void UPrimitive::serialize(PackageReader& reader, Linker&) {
    boundingBox = readBox(reader);
    boundingSphere = readSphere(reader);
}

} // namespace hv
