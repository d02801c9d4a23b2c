#include "core/UFunction.h"

#include "core/UProperty.h"

namespace hv {

namespace {

constexpr uint8_t localVariableToken = 0x00;
constexpr uint8_t endOfParametersToken = 0x16;

} // namespace

void UFunction::buildParameters() {
    parameters.clear();
    returnProperty = nullptr;
    for (UProperty* property : properties) {
        if (property->propertyFlags & PropertyFlags::ReturnValue)
            returnProperty = property;
        else if (property->propertyFlags & PropertyFlags::Parameter)
            parameters.push_back(property);
    }

    parameterCode.clear();
    for (const UProperty* parameter : parameters) {
        parameterCode.push_back(localVariableToken);
        uint32_t index = parameter->objectIndex;
        for (int shift = 0; shift < 32; shift += 8)
            parameterCode.push_back(static_cast<uint8_t>(index >> shift));
    }
    parameterCode.push_back(endOfParametersToken);

    if (functionFlags & FunctionFlags::Native)
        nativeFunction = resolveNative(this);
}

} // namespace hv
