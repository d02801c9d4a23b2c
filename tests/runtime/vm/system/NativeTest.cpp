/*
 * Builds the small script world the native tests run in: helpers that assemble constants and calls
 * as bytecode, and a fixture with a class, one object of it and a frame. An expression goes
 * through load, which makes it the code of the function Run and points the frame at its start, and
 * then through stepFrame, which evaluates it against the object. The frame has no code to run
 * until load is called.
 */
#include "NativeTest.h"

#include "core/UProperty.h"
#include "package/PropertyBlock.h"
#include "vm/system/SystemNatives.h"

#include <stdexcept>

namespace hv::test {

Bytecode intArg(int32_t value) {
    return Bytecode().intConst(value);
}
Bytecode floatArg(float value) {
    return Bytecode().floatConst(value);
}
Bytecode byteArg(uint8_t value) {
    return Bytecode().byteConst(value);
}
Bytecode objectArg(const UObject* value) {
    return Bytecode().objectConst(value);
}
Bytecode skippedArg() {
    return Bytecode().nothing();
}
Bytecode colourArg(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Each byte is widened to 32 unsigned bits before its shift, so a high alpha does not shift
    // into the sign of an int. For example, 1, 2, 3, 4 packs to 0x04030201.
    return Bytecode().intConst(
        static_cast<int32_t>(uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24));
}
Bytecode boolArg(bool value) {
    return Bytecode().boolConst(value);
}
Bytecode stringArg(std::string_view value) {
    return Bytecode().stringConst(value);
}
Bytecode nameArg(std::string_view value) {
    return Bytecode().nameConst(Name(value));
}
Bytecode vectorArg(const Vector& v) {
    return Bytecode().vectorConst(v.x, v.y, v.z);
}
Bytecode rotatorArg(const Rotator& r) {
    return Bytecode().rotatorConst(r.pitch, r.yaw, r.roll);
}

Bytecode nativeCall(uint16_t index, std::initializer_list<Bytecode> arguments) {
    Bytecode code;
    code.native(index);
    for (const Bytecode& argument : arguments)
        code.append(argument);
    return code.end();
}

Bytecode functionCall(const UFunction* function, std::initializer_list<Bytecode> arguments) {
    Bytecode code;
    // The call carries the function itself, so the class's function table plays no part in
    // choosing what runs.
    code.op(token::FinalFunction).object(function);
    for (const Bytecode& argument : arguments)
        code.append(argument);
    return code.end();
}

NativeTest::NativeTest() {
    registerSystemNatives();
    objectClass = makeObjectClass();
    // The fields stand in the order in which vectorArg writes its constants; Rotator below
    // likewise follows rotatorArg.
    vectorStruct =
        StructBuilder(objectClass, "Vector").floatProperty("X").floatProperty("Y").floatProperty("Z").build();
    rotatorStruct = StructBuilder(objectClass, "Rotator")
                        .intProperty("Pitch")
                        .intProperty("Yaw")
                        .intProperty("Roll")
                        .build();
    ClassBuilder builder("Thing", objectClass, package("Test"));
    builder.intProperty("Count")
        .floatProperty("Ratio")
        .byteProperty("Small")
        .boolProperty("Flag")
        .nameProperty("Tag")
        .stringProperty("Label")
        .objectProperty("Other")
        .structProperty("Position", vectorStruct)
        .structProperty("AxisA", vectorStruct)
        .structProperty("AxisB", vectorStruct)
        .structProperty("AxisC", vectorStruct)
        .structProperty("Turn", rotatorStruct)
        .intProperty("Numbers")
        .dim(4);
    // Run is added before the class is built, and the object is made only afterwards because its
    // property block takes its size from the finished class.
    runFunction = builder.function("Run").build();
    thingClass = builder.build();
    thing = makeObject<UObject>("Thing0", package("Test"), thingClass);
    thing->allocatePropertyBlock(thingClass->size);
    thingClass->initStruct(thing->propertyBlock);
    syncBuiltinProperties(*thing);
    frame.object = thing;
    frame.node = runFunction;
}

UProperty* NativeTest::field(std::string_view name) const {
    // A misspelt name stops the test with a message here instead of handing a null property to the
    // bytecode.
    UProperty* property = thingClass->findProperty(Name(name));
    if (!property)
        throw std::logic_error("no variable " + std::string(name));
    return property;
}

Bytecode NativeTest::var(std::string_view name) const {
    return Bytecode().instance(field(name));
}

UFunction* NativeTest::declareNative(uint16_t index, PropertyKind returns) {
    // The number is part of the name, so natives declared under different numbers do not clash.
    // This only declares the function; its implementation is registered separately.
    FunctionBuilder function(objectClass, "Native" + std::to_string(index));
    return function.functionFlags(FunctionFlags::Native).nativeIndex(index).returns(returns).build();
}

UFunction* NativeTest::declareNamed(UClass* cls, std::string_view name) {
    return FunctionBuilder(cls, name).functionFlags(FunctionFlags::Native).build();
}

UFunction* NativeTest::declareNamed(UClass* cls, std::string_view name, PropertyKind returns) {
    return FunctionBuilder(cls, name).functionFlags(FunctionFlags::Native).returns(returns).build();
}

UFunction* NativeTest::declareNamed(UClass* cls, std::string_view name, UStruct* returns) {
    // A property kind alone cannot say which struct is returned, so the return value is added as a
    // struct property and flagged by hand.
    FunctionBuilder function(cls, name);
    function.functionFlags(FunctionFlags::Native)
        .structProperty("ReturnValue", returns)
        .flags(PropertyFlags::Parameter | PropertyFlags::ReturnValue);
    return function.build();
}

Frame& NativeTest::load(const Bytecode& code) {
    // The bytes are copied into Run because the frame keeps a bare pointer into them and the
    // expression is often a temporary. Loading again replaces the code, so pointers into the
    // previous expression must not be kept.
    runFunction->code = code.bytes();
    frame.code = runFunction->code.data();
    // The frame is reused between expressions, so the variable the last one left here is cleared
    // and cannot be taken for an operand of the next.
    frame.lvalueAddress = nullptr;
    frame.lvalueProperty = nullptr;
    return frame;
}

void NativeTest::exec(const Bytecode& expression) {
    stepFrame(load(expression), thing, nullptr);
    // Code left over means that the native read fewer parameters than it was given or did not
    // consume their end.
    EXPECT_EQ(frame.peekToken(), -1) << "the expression was not read whole";
}

} // namespace hv::test
