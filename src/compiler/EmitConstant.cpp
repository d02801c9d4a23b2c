/*
 * Writes a constant token into the bytecode of the current node: one opcode byte, followed by the
 * value unless the opcode already implies it. The constant's type picks the form, and every byte
 * goes through the emit methods of ClassCompiler, so a node must be set first. Types without a
 * form end in a compile error.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassRegistry.h"
#include "compiler/CompileError.h"
#include "compiler/ReservedWords.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"

namespace hv::compiler {

namespace {

void emitAsciiString(ClassCompiler& c, const std::string& value) {
    c.emitByte(token::StringConstant);
    for (char ch : value)
        c.emitByte(static_cast<uint8_t>(ch));
    c.emitByte(0);
}

// Each byte becomes the 16-bit unit of the same value.
void emitWideString(ClassCompiler& c, const std::string& value) {
    c.emitByte(token::WideStringConstant);
    // The cast to uint8_t comes first because a signed char would be sign-extended: byte E9 must
    // become 00E9, not FFE9.
    for (char ch : value)
        c.emitWord(static_cast<uint8_t>(ch));
    c.emitWord(0);
}

} // namespace

void ClassCompiler::emitConstant(const Token& constant) {
    const PropertyType& type = constant.type;
    switch (type.kind) {
    case TypeCode::Byte:
        emitByte(token::ByteConstant);
        emitByte(constant.byteValue);
        return;
    case TypeCode::Int:
        // The shortest form wins: 0 and 1 take one byte, 200 takes two, and 256 or -1 take the
        // opcode plus four bytes.
        if (constant.intValue == 0) {
            emitByte(token::IntZero);
        } else if (constant.intValue == 1) {
            emitByte(token::IntOne);
        } else if (constant.intValue >= 2 && constant.intValue <= 255) {
            emitByte(token::IntConstantByte);
            emitByte(static_cast<uint8_t>(constant.intValue));
        } else {
            emitByte(token::IntConstant);
            emitInt(constant.intValue);
        }
        return;
    case TypeCode::Bool:
        // Relies on the opcode for true lying directly below token::False.
        emitByte(static_cast<uint8_t>(token::False - (constant.boolValue ? 1 : 0)));
        return;
    case TypeCode::Float:
        emitByte(token::FloatConstant);
        emitFloat(constant.floatValue);
        return;
    case TypeCode::Object:
        // A null reference is settled before the class test, so it is accepted even for an actor
        // type.
        if (!constant.objectValue) {
            emitByte(token::NoObject);
            return;
        }
        if (UClass* cls = type.classType(); cls && isActorClass(cls))
            throwCompileError("Illegal actor constant");
        emitByte(token::ObjectConstant);
        emitObjectRef(constant.objectValue);
        return;
    case TypeCode::Name:
        emitByte(token::NameConstant);
        emitName(constant.nameValue);
        return;
    case TypeCode::Struct:
        if (type.isVector()) {
            emitByte(token::VectorConstant);
            for (float component : constant.vectorValue)
                emitFloat(component);
        } else if (type.isRotator()) {
            emitByte(token::RotatorConstant);
            for (int32_t component : constant.rotatorValue)
                emitInt(component);
        } else {
            // Only vectors and rotators have a constant form; any other struct stops here.
            throwCompileError("Not yet implemented");
        }
        return;
    case TypeCode::Str:
        if (isAscii(constant.stringValue))
            emitAsciiString(*this, constant.stringValue);
        else
            emitWideString(*this, constant.stringValue);
        return;
    default:
        throwCompileError("Internal EmitConstant token type error " +
                          std::to_string(static_cast<uint32_t>(type.kind)));
    }
}

} // namespace hv::compiler
