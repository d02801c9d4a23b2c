/*
 * Writes the box and then the sphere, the order UPrimitive::serialize reads; writeModelData calls
 * it before writing anything else.
 */
#include "package/resources/MapNativeData.h"
#include "package/resources/StoredValues.h"
#include "package/resources/UPrimitive.h"

namespace hv::mapwriter {

void writeBoundsData(Writer& out, const UPrimitive& primitive) {
    writeBox(out, primitive.boundingBox);
    writeSphere(out, primitive.boundingSphere);
}

} // namespace hv::mapwriter
