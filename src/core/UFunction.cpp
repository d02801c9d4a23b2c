/*
 * Derives a function's call data from its laid-out properties, as the last step of UStruct::link.
 * Both lists are cleared first, so linking again does not double them.
 */
#include "core/UFunction.h"

#include "core/NativeFunction.h"
#include "core/TokenCodes.h"
#include "core/UProperty.h"

namespace hv {

void UFunction::buildParameters() {
    parameters.clear();
    returnProperty = nullptr;
    for (UProperty* property : properties) {
        // Tested first, so a property flagged as both stays out of parameters.
        if (property->propertyFlags & PropertyFlags::ReturnValue)
            returnProperty = property;
        else if (property->propertyFlags & PropertyFlags::Parameter)
            parameters.push_back(property);
    }

    parameterCode.clear();
    for (const UProperty* parameter : parameters) {
        parameterCode.push_back(token::LocalVariable);
        uint32_t index = parameter->objectIndex;
        // Lowest byte first: index 0x0102 is stored as 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            parameterCode.push_back(static_cast<uint8_t>(index >> shift));
    }
    parameterCode.push_back(token::EndOfParameters);

    if (functionFlags & FunctionFlags::Native)
        nativeFunction = resolveLinkedNative(this);
}

} // namespace hv
