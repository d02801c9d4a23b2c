#pragma once

#include <vector>

namespace hv {
class UClass;
class UField;
class UFunction;
class UObject;
class UProperty;
class UStruct;
} // namespace hv

namespace hv::compiler {

// The object itself or its nearest outer that is a class; null when there is none.
UClass* enclosingClass(UObject* object);
// A struct that is neither a function nor a state (classes are states).
bool isPlainStruct(const UObject* object);
// The struct whose fields come before this one's: none for a function, the super class of a class, the
// parent state of a state, the super struct of any other struct.
UStruct* superScope(const UStruct* structType);
// The struct's own fields, then those of each struct up its superScope chain (a function: its own only),
// each loaded first.
std::vector<UField*> collectFields(const UStruct* structType);
// The function's child properties with the parameter flag 0x80, the return value included.
int countParameters(const UFunction* function);
// The function's first child property with the return-value flag 0x400, or null.
UProperty* returnProperty(const UFunction* function);

} // namespace hv::compiler
