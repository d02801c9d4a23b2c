/*
 * Decides whether a value of one type may be written into storage of another. The factories of and
 * ofStruct reduce a property or struct to a form and a size, and keep a pointer to the layout
 * where a later comparison needs it; accepts then compares two such types. Two recursive walks
 * support this, one finding whether a layout is plain bytes and one whether two layouts match, and
 * both carry a depth that bounds them on nested data. The pointers are not owned, so the
 * properties and structs must outlive the types made from them.
 */
#include "vm/interpreter/ResultType.h"

#include "core/UProperty.h"
#include "core/UStruct.h"

namespace hv {

namespace {

// Struct and fixed-array nesting comes from package data: walks into it stop here and treat what lies
// deeper as matching nothing.
constexpr int maxNesting = 16;

bool isPlainProperty(const UProperty* property, int depth);

bool isPlainStruct(const UStruct* structType, int depth) {
    // Too deep counts as not plain, which makes the struct a composite and so subject to the
    // stricter layout comparison.
    if (depth > maxNesting)
        return false;
    for (const UProperty* member : structType->properties) {
        if (!isPlainProperty(member, depth + 1))
            return false;
    }
    return true;
}

// True when every byte of the property's value may hold any bits: no reference, name, string or array.
bool isPlainProperty(const UProperty* property, int depth) {
    if (!property || depth > maxNesting)
        return false;
    switch (property->kind) {
    case PropertyKind::Object:
    case PropertyKind::Class:
    case PropertyKind::Name:
    case PropertyKind::Str:
    case PropertyKind::String:
    case PropertyKind::Array:
        return false;
    case PropertyKind::Struct:
        // A struct property with no struct set has no member that could be a reference, so it
        // counts as plain.
        return !property->structType || isPlainStruct(property->structType, depth);
    case PropertyKind::FixedArray: {
        const UProperty* element = property->fixedArrayInner();
        return !element || isPlainProperty(element, depth + 1);
    }
    default:
        return true;
    }
}

// Kinds whose values have the same form in memory compare alike.
PropertyKind formOfKind(PropertyKind kind) {
    switch (kind) {
    case PropertyKind::String:
        return PropertyKind::Str;
    case PropertyKind::Class:
        return PropertyKind::Object;
    default:
        return kind;
    }
}

bool sameElement(const UProperty* a, const UProperty* b, int depth);

// Names of structs and members play no part: two different structs match when their sizes, member
// counts and each pair of members, in order, agree in offset, array dimension and element layout.
bool sameStruct(const UStruct* a, const UStruct* b, int depth) {
    if (a == b)
        return true;
    if (!a || !b || depth > maxNesting || a->size != b->size || a->properties.size() != b->properties.size())
        return false;
    for (size_t i = 0; i < a->properties.size(); ++i) {
        const UProperty* pa = a->properties[i];
        const UProperty* pb = b->properties[i];
        if (!pa || !pb || pa->offset != pb->offset || pa->arrayDim != pb->arrayDim ||
            !sameElement(pa, pb, depth + 1))
            return false;
    }
    return true;
}

// True when one element of `a` and one of `b` have the same layout of references, names, strings and
// arrays at the same places, and the same size.
bool sameElement(const UProperty* a, const UProperty* b, int depth) {
    if (a == b)
        return true;
    if (!a || !b || depth > maxNesting)
        return false;
    // Plain elements need only the same size, so a four-byte int matches a four-byte float, and a
    // plain struct matches any plain element as large as itself.
    if (isPlainProperty(a, depth) && isPlainProperty(b, depth))
        return a->elementSize() == b->elementSize();
    if (formOfKind(a->kind) != formOfKind(b->kind))
        return false;
    switch (a->kind) {
    case PropertyKind::Struct:
        return sameStruct(a->structType, b->structType, depth + 1);
    case PropertyKind::FixedArray:
        return a->count == b->count && sameElement(a->fixedArrayInner(), b->fixedArrayInner(), depth + 1);
    // Only references, names, strings and dynamic arrays get here, and the same form is enough for
    // them. The element types of two dynamic arrays are not compared.
    default:
        return true;
    }
}

} // namespace

ResultType ResultType::of(const UProperty* property) {
    if (!property)
        return bytes(0);
    switch (property->kind) {
    case PropertyKind::Object:
    case PropertyKind::Class:
        return reference();
    case PropertyKind::Name:
        return name();
    case PropertyKind::Str:
    case PropertyKind::String:
        return string();
    case PropertyKind::Array:
        return ResultType(Form::Array, 24);
    case PropertyKind::Struct:
        return ofStruct(property->structType);
    case PropertyKind::FixedArray:
        // A fixed array of plain elements needs no layout and is treated as bytes; one holding
        // references, names, strings or arrays keeps its property so that accepts can compare the
        // elements.
        if (isPlainProperty(property, 0))
            return bytes(property->elementSize());
        {
            ResultType type(Form::Composite, property->elementSize());
            type.fixedArray_ = property;
            return type;
        }
    default:
        return bytes(property->elementSize());
    }
}

ResultType ResultType::ofStruct(const UStruct* structType) {
    if (!structType)
        return bytes(0);
    ResultType type(isPlainStruct(structType, 0) ? Form::Bytes : Form::Composite, structType->size);
    // Set for plain structs too, because copyOut needs it to recognise a struct that extends the
    // wanted one.
    type.structType_ = structType;
    return type;
}

bool ResultType::accepts(const ResultType& value) const {
    switch (form_) {
    case Form::Any:
        return true;
    case Form::Bytes:
        // A smaller value is accepted and leaves the rest of the storage as it was, so a caller
        // that reads the whole storage must set it beforehand, as evalBool does.
        return value.form_ == Form::Bytes && value.size_ <= size_;
    case Form::Scratch:
        if (value.size_ > size_)
            return false;
        // Scratch storage is only compared byte by byte, so a composite may enter it only when it
        // holds nothing that needs destruction; strings and dynamic arrays are refused below for
        // being neither bytes, reference nor name.
        if (value.form_ == Form::Composite)
            return value.structType_ ? value.structType_->destructibleProperties.empty()
                                     : value.fixedArray_ && !value.fixedArray_->needsDestruction();
        return value.form_ == Form::Bytes || value.form_ == Form::Reference || value.form_ == Form::Name;
    case Form::Composite:
        if (value.form_ != Form::Composite)
            return false;
        if (structType_ && value.structType_)
            return sameStruct(structType_, value.structType_, 0);
        if (fixedArray_ && value.fixedArray_)
            return sameElement(fixedArray_, value.fixedArray_, 0);
        // A struct never matches a fixed array, even with the same members in the same places.
        return false;
    default:
        // References, names, strings and arrays each have one fixed size, so comparing the form is
        // enough.
        return value.form_ == form_;
    }
}

} // namespace hv
