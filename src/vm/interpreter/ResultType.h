#pragma once

#include <cstdint>

namespace hv {

class UProperty;
class UStruct;

// The form of the storage an expression writes its value into. Bytecode comes from files, so an
// expression of one type may be met where the code expects another; before a value is written the
// interpreter checks that the storage takes it, so that a string is never built inside an int, a float
// never becomes an object reference and nothing is written past the storage's end.
//
// Forms: plain bytes of a size (byte, int, bool, float, vector, rotator and structs made only of such
// members), an object or class reference, a name, a string, a dynamic array, a composite value (a struct
// or fixed array holding references, names, strings or arrays), and scratch storage that is only compared
// byte by byte (the values of a switch).
class ResultType {
public:
    enum class Form : uint8_t { Any, Bytes, Reference, Name, String, Array, Composite, Scratch };

    // Storage the caller vouches for: nothing is checked.
    static ResultType any() { return ResultType(Form::Any, 0); }
    static ResultType bytes(int64_t size) { return ResultType(Form::Bytes, size); }
    static ResultType reference() { return ResultType(Form::Reference, 8); }
    static ResultType name() { return ResultType(Form::Name, 4); }
    static ResultType string() { return ResultType(Form::String, 32); }
    static ResultType scratch(int64_t size) { return ResultType(Form::Scratch, size); }
    // One element of the property.
    static ResultType of(const UProperty* property);
    // One value of the struct.
    static ResultType ofStruct(const UStruct* structType);

    Form form() const { return form_; }
    int64_t size() const { return size_; }
    // The struct of a struct value; null for other types.
    const UStruct* structType() const { return structType_; }

    // True when a value of type `value` may be written into storage of this type.
    bool accepts(const ResultType& value) const;

private:
    ResultType(Form form, int64_t size) : form_(form), size_(size) {}

    Form form_;
    int64_t size_;
    const UStruct* structType_ = nullptr;
    // The layout of a composite fixed-array value.
    const UProperty* fixedArray_ = nullptr;
};

} // namespace hv
