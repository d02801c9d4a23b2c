#pragma once

#include <string>
#include <vector>

namespace hv {

class UObject;

// One named numeric parameter of a native builder. The kind flags only choose the panel's widget; every
// builder reads the double and converts it itself.
struct NativeBuilderParam {
    std::string name;
    double value = 0;
    bool isInteger = false;
    bool isBoolean = false;
};

// A native builder by name with its parameters in their fixed order.
struct NativeBuilderRecord {
    std::string name;
    std::vector<NativeBuilderParam> parameters;
};

// Fresh records of the six native builders at their defaults: LinearStair, CurvedStair, SpiralStair,
// Sphere, Volumetric, Tube.
std::vector<NativeBuilderRecord> specialBrushDefaults();

// Runs the builder the record names (exactly, case included) into the brush actor. The error text (when
// given) is emptied first and holds the reason on false: "Unknown brush builder" for another name,
// "Bad parameters in brush builder" for a NaN or infinite parameter that is not a flag, or the builder's
// own refusal. A refused build leaves the brush unchanged.
bool buildSpecialBrush(const NativeBuilderRecord& record, UObject* brush, std::string* error = nullptr);

} // namespace hv
