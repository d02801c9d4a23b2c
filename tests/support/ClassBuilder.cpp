/*
 * Makes script packages, properties, structs, functions, states and classes in memory for tests. A
 * builder creates its object in its constructor; property calls then append fields in call order,
 * and modifiers such as dim() and flags() change the property added last. build() links or binds
 * the finished object, so fields and their types should be set before it. Packages and the Object
 * class are made once and shared by later calls until forgetBuiltPackages() drops them.
 * StructValue then gives storage for one value of a struct type, with its members reached by name.
 */
#include "support/ClassBuilder.h"

#include "core/UEnum.h"
#include "support/TestReset.h"

#include <string>
#include <unordered_map>

namespace hv::test {

namespace {

// What the helpers made once: forgotten when the object system is reset.
struct BuiltOnce {
    std::unordered_map<Name, UObject*> packages;
    UClass* objectClass = nullptr;
};

// Allocated on first use and never deleted, so no destructor runs on it at program exit.
BuiltOnce& builtOnce() {
    static auto* built = new BuiltOnce;
    return *built;
}

} // namespace

// Drops the pointers without deleting the objects. If it were skipped at a reset, package() and
// makeObjectClass() would go on returning objects made before it.
void forgetBuiltPackages() {
    builtOnce() = BuiltOnce();
}

UObject* package(std::string_view name) {
    // A new name gets a null entry here, and the reference lets the assignment below fill it, so
    // the next call with that name returns the same object.
    UObject*& found = builtOnce().packages[Name(name)];
    if (!found)
        found = makeObject<UObject>(name);
    return found;
}

// Sets the name and outer before registering, but does not chain the property into the outer's
// fields; appendChild() does that. A property made here alone can therefore serve as the inner of
// an array.
UProperty* makeProperty(PropertyKind kind, std::string_view name, UObject* outer) {
    auto* property = new UProperty(kind);
    property->name = Name(name);
    property->outer = outer;
    registerObject(property);
    return property;
}

// Adds at the tail, so the list keeps the order of declaration.
void appendChild(UStruct* owner, UField* field) {
    std::vector<UField*> fields = owner->childFields();
    if (fields.empty())
        owner->children = field;
    else
        fields.back()->next = field;
    // The field becomes the tail, so a link left from another list must not bring its old
    // followers along.
    field->next = nullptr;
}

// FieldsBuilder

template <class Self> Self& FieldsBuilder<Self>::property(PropertyKind kind, std::string_view name) {
    // Remembered so that the typed methods and modifiers below can complete it; a modifier must
    // come before the next property is added.
    last_ = makeProperty(kind, name, target_);
    appendChild(target_, last_);
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::byteProperty(std::string_view name, UEnum* enumType) {
    property(PropertyKind::Byte, name);
    // Set after the property is chained, which works because linking waits for build().
    last_->enumType = enumType;
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::intProperty(std::string_view name) {
    return property(PropertyKind::Int, name);
}

template <class Self> Self& FieldsBuilder<Self>::boolProperty(std::string_view name) {
    return property(PropertyKind::Bool, name);
}

template <class Self> Self& FieldsBuilder<Self>::floatProperty(std::string_view name) {
    return property(PropertyKind::Float, name);
}

template <class Self> Self& FieldsBuilder<Self>::nameProperty(std::string_view name) {
    return property(PropertyKind::Name, name);
}

template <class Self> Self& FieldsBuilder<Self>::strProperty(std::string_view name) {
    return property(PropertyKind::Str, name);
}

template <class Self> Self& FieldsBuilder<Self>::stringProperty(std::string_view name) {
    return property(PropertyKind::String, name);
}

template <class Self> Self& FieldsBuilder<Self>::mapProperty(std::string_view name) {
    return property(PropertyKind::Map, name);
}

template <class Self> Self& FieldsBuilder<Self>::pointerProperty(std::string_view name) {
    return property(PropertyKind::Pointer, name);
}

template <class Self>
Self& FieldsBuilder<Self>::objectProperty(std::string_view name, UClass* propertyClass) {
    property(PropertyKind::Object, name);
    last_->propertyClass = propertyClass;
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::classProperty(std::string_view name, UClass* metaClass) {
    property(PropertyKind::Class, name);
    last_->metaClass = metaClass;
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::structProperty(std::string_view name, UStruct* structType) {
    property(PropertyKind::Struct, name);
    last_->structType = structType;
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::arrayProperty(std::string_view name, UProperty* inner) {
    property(PropertyKind::Array, name);
    // The inner property is referenced from the array property and is not added to the owner's own
    // fields.
    last_->inner = inner;
    return self();
}

template <class Self>
Self& FieldsBuilder<Self>::fixedArrayProperty(std::string_view name, UProperty* inner, int32_t count) {
    property(PropertyKind::FixedArray, name);
    last_->inner = inner;
    // Separate from arrayDim, which dim() sets on the same property.
    last_->count = count;
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::dim(int32_t arrayDim) {
    last_->arrayDim = arrayDim;
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::flags(uint32_t propertyFlags) {
    // Combined with what is there, so flags() after param() keeps the Parameter flag.
    last_->propertyFlags |= propertyFlags;
    return self();
}

template <class Self> Self& FieldsBuilder<Self>::category(std::string_view category) {
    last_->category = Name(category);
    return self();
}

// Takes a field made elsewhere; an outer it already has is kept.
template <class Self> Self& FieldsBuilder<Self>::add(UField* field) {
    if (!field->outer)
        field->outer = target_;
    appendChild(target_, field);
    // Another kind of field leaves last_ alone, so a modifier called next still changes the
    // earlier property.
    if (auto* property = dynamic_cast<UProperty*>(field))
        last_ = property;
    return self();
}

// The member bodies are in this source file, so each builder type is instantiated here for other
// files to link against. A new builder built on FieldsBuilder needs its own line.
template class FieldsBuilder<StructBuilder>;
template class FieldsBuilder<FunctionBuilder>;
template class FieldsBuilder<StateBuilder>;
template class FieldsBuilder<ClassBuilder>;

// StructBuilder

StructBuilder::StructBuilder(std::string_view name, UObject* outer, UStruct* super)
    : FieldsBuilder(makeObject<UStruct>(name, outer)) {
    target_->superField = super;
}

// Also chains the struct into the owner's fields, where the constructor above just sets the outer.
StructBuilder::StructBuilder(UStruct* owner, std::string_view name, UStruct* super)
    : StructBuilder(name, owner, super) {
    appendChild(owner, target_);
}

UStruct* StructBuilder::build() {
    target_->ensureLinked();
    return target_;
}

// FunctionBuilder

FunctionBuilder::FunctionBuilder(UStruct* owner, std::string_view name)
    : FieldsBuilder(makeObject<UFunction>(name, owner)) {
    // The owner lists the function from this point, before build() is called.
    appendChild(owner, target_);
}

FunctionBuilder& FunctionBuilder::param(PropertyKind kind, std::string_view name) {
    return property(kind, name).flags(PropertyFlags::Parameter);
}

FunctionBuilder& FunctionBuilder::outParam(PropertyKind kind, std::string_view name) {
    return property(kind, name).flags(PropertyFlags::Parameter | PropertyFlags::OutParameter);
}

// The return value is a property like the parameters and takes its place in the list by call
// order.
FunctionBuilder& FunctionBuilder::returns(PropertyKind kind) {
    return property(kind, "ReturnValue").flags(PropertyFlags::Parameter | PropertyFlags::ReturnValue);
}

// The missing Parameter flag is what sets a local apart from a parameter.
FunctionBuilder& FunctionBuilder::local(PropertyKind kind, std::string_view name) {
    return property(kind, name);
}

// Repeated calls add flags, whereas stateFlags() and classFlags() replace them.
FunctionBuilder& FunctionBuilder::functionFlags(uint32_t flags) {
    get()->functionFlags |= flags;
    return *this;
}

FunctionBuilder& FunctionBuilder::nativeIndex(uint16_t index) {
    get()->nativeIndex = index;
    return *this;
}

// Only the link is set; the two functions' names and parameters are not compared.
FunctionBuilder& FunctionBuilder::overrides(UFunction* overridden) {
    get()->superField = overridden;
    return *this;
}

FunctionBuilder& FunctionBuilder::code(std::initializer_list<uint8_t> bytes) {
    get()->code.assign(bytes);
    return *this;
}

// Taken by value and then moved, so passing the bytes() of a Bytecode copies them and leaves it
// usable.
FunctionBuilder& FunctionBuilder::code(std::vector<uint8_t> bytes) {
    get()->code = std::move(bytes);
    return *this;
}

UFunction* FunctionBuilder::build() {
    get()->ensureLinked();
    return get();
}

// StateBuilder

StateBuilder::StateBuilder(UStruct* owner, std::string_view name, UState* parent)
    : FieldsBuilder(makeObject<UState>(name, owner)) {
    target_->superField = parent;
    appendChild(owner, target_);
}

StateBuilder& StateBuilder::probeMask(uint64_t mask) {
    get()->probeMask = mask;
    return *this;
}

StateBuilder& StateBuilder::ignoreMask(uint64_t mask) {
    get()->ignoreMask = mask;
    return *this;
}

StateBuilder& StateBuilder::stateFlags(uint32_t flags) {
    get()->stateFlags = flags;
    return *this;
}

// Not derived from the code; the caller must give an offset that fits the bytes passed to code().
StateBuilder& StateBuilder::labelTableOffset(uint16_t offset) {
    get()->labelTableOffset = offset;
    return *this;
}

StateBuilder& StateBuilder::code(std::vector<uint8_t> bytes) {
    get()->code = std::move(bytes);
    return *this;
}

UState* StateBuilder::build() {
    get()->ensureLinked();
    return get();
}

// ClassBuilder

namespace {

// An explicit outer wins, then the super's outer, then the Test package. A class derived from
// makeObjectClass() without an outer therefore lands in Core.
UObject* classOuter(UClass* super, UObject* outer) {
    if (outer)
        return outer;
    if (super && super->outer)
        return super->outer;
    return package("Test");
}

} // namespace

ClassBuilder::ClassBuilder(std::string_view name, UClass* super, UObject* outer)
    : FieldsBuilder(makeObject<UClass>(name, classOuter(super, outer))) {
    target_->superField = super;
}

ClassBuilder& ClassBuilder::classFlags(uint32_t flags) {
    get()->classFlags = flags;
    return *this;
}

ClassBuilder& ClassBuilder::configName(std::string_view name) {
    get()->configName = Name(name);
    return *this;
}

// Classes go through bind(), where the other builders call ensureLinked().
UClass* ClassBuilder::build() {
    get()->bind();
    return get();
}

UClass* makeObjectClass() {
    // A reference to the shared slot, so the assignment below is what later calls find.
    UClass*& objectClass = builtOnce().objectClass;
    if (objectClass)
        return objectClass;
    objectClass = [] {
        ClassBuilder builder("Object", nullptr, package("Core"));
        builder.nameProperty("Name").classProperty("Class").objectProperty("Outer").intProperty(
            "ObjectFlags");
        UClass* cls = builder.get();
        // Linked first, then the four properties are handed to the object system, and only then
        // does build() bind the class. After a reset this runs again and points the system at the
        // new class's properties.
        cls->ensureLinked();
        ObjectSystem& system = objectSystem();
        system.nameProperty = cls->findProperty(Name("Name"));
        system.classProperty = cls->findProperty(Name("Class"));
        system.outerProperty = cls->findProperty(Name("Outer"));
        system.objectFlagsProperty = cls->findProperty(Name("ObjectFlags"));
        return builder.build();
    }();
    return objectClass;
}

// StructValue

StructValue::StructValue(const UStruct* type)
    : type_(type), bytes_(new uint8_t[static_cast<size_t>(type->size > 0 ? type->size : 1)]) {
    // The new bytes hold no defined values until this call. A type of size 0 still gets one byte
    // of storage.
    type_->initStruct(bytes_.get());
}

StructValue::~StructValue() {
    // Runs while the bytes still exist, as members are released after this body. The type is held
    // by pointer and must outlive the value.
    type_->destroyStruct(bytes_.get());
}

uint8_t* StructValue::address(std::string_view member, int32_t index) const {
    const UProperty* property = type_->findProperty(Name(member));
    // An index outside the member's arrayDim raises the same error as an unknown name.
    if (!property || index < 0 || index >= property->arrayDim)
        throw std::logic_error("no member " + std::string(member));
    // With offset 8 and element size 4, index 2 gives byte 16 of the value.
    return bytes_.get() + property->offset + index * property->elementSize();
}

} // namespace hv::test
