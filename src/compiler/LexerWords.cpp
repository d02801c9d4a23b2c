/*
 * Turns a word that getToken has just read into a constant where it stands for one: a vector, a
 * rotation, a truth value, an array size, None, an enum value or an object reference. A word that
 * fits none of these stays an identifier. The vector, rotation and object forms read further
 * tokens through the match helpers, and once such a form has begun, a missing piece throws.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassRegistry.h"
#include "compiler/CompileError.h"
#include "compiler/ObjectPaths.h"
#include "compiler/ReservedWords.h"
#include "core/AsciiCase.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "package/IntrinsicClasses.h"

#include <algorithm>

namespace hv::compiler {

void ClassCompiler::readWordConstant(Token& out, const PropertyType* hint, bool noConsts) {
    if (noConsts) {
        return;
    }
    // The keyword alone is not enough: without the parenthesis matchSymbol puts the token back,
    // and the word goes on through the tests below.
    if (out.name == keyword(Keyword::Vect) && matchSymbol("(")) {
        readVector(out);
    } else if (out.name == keyword(Keyword::Rot) && matchSymbol("(")) {
        readRotator(out);
    } else if (out.name == keyword(Keyword::True) || out.name == keyword(Keyword::False)) {
        out.type = makeType(TypeCode::Bool);
        out.boolValue = out.name == keyword(Keyword::True) ? 1 : 0;
        out.kind = TokenKind::Const;
    } else if (out.name == keyword(Keyword::ArrayCount)) {
        Token array;
        compileParenthesized(array, "'ArrayCount'");
        // The size comes from the type of the compiled argument, where a dimension of 1 or less
        // means a single value.
        if (array.type.arrayDim <= 1)
            throwCompileError("ArrayCount argument is not an array");
        out.type = makeType(TypeCode::Int);
        out.intValue = array.type.arrayDim;
        out.kind = TokenKind::Const;
    } else if (equalsIgnoreCase(out.text, "None")) {
        // Compared by text because a None name does not prove the word was None; the test of
        // out.name below guards against other words that carry one.
        out.type = makeType(TypeCode::Object);
        out.objectValue = nullptr;
        out.kind = TokenKind::Const;
    } else {
        // Enum names count only where the hint asks for a byte with an enum. The value is the
        // position in the list, so the third name gives 2. This is tried before the object form.
        const UEnum* enumType = hint && hint->kind == TypeCode::Byte ? hint->enumType() : nullptr;
        if (enumType && !out.name.isNone()) {
            auto it = std::find(enumType->names.begin(), enumType->names.end(), out.name);
            if (it != enumType->names.end()) {
                out.type = makeByteType(const_cast<UEnum*>(enumType));
                out.byteValue = static_cast<uint8_t>(it - enumType->names.begin());
                out.kind = TokenKind::Const;
                return;
            }
        }
        readObjectConstant(out);
    }
}

// The caller has consumed the opening parenthesis. Whole numbers are accepted as components, so
// vect(1, 2.5, -3) gives 1, 2.5 and -3.
void ClassCompiler::readVector(Token& out) {
    float x = 0, y = 0, z = 0;
    if (!getConstFloat(&x))
        throwCompileError("Missing X component of vector");
    if (!matchSymbol(","))
        throwCompileError("Missing ',' in vector");
    if (!getConstFloat(&y))
        throwCompileError("Missing Y component of vector");
    if (!matchSymbol(","))
        throwCompileError("Missing ',' in vector");
    if (!getConstFloat(&z))
        throwCompileError("Missing Z component of vector");
    if (!matchSymbol(")"))
        throwCompileError("Missing ')' in vector");
    out.type = makeStructType(registry.findStruct("Vector"));
    out.vectorValue = {x, y, z};
    out.kind = TokenKind::Const;
}

void ClassCompiler::readRotator(Token& out) {
    int32_t pitch = 0, yaw = 0, roll = 0;
    // The null where makes getConstInt return false, so the error can name the component. 16384.0
    // passes as a whole number and 0.5 does not.
    if (!getConstInt(&pitch, nullptr))
        throwCompileError("Missing Pitch component of rotation");
    if (!matchSymbol(","))
        throwCompileError("Missing ',' in rotation");
    if (!getConstInt(&yaw, nullptr))
        throwCompileError("Missing Yaw component of rotation");
    if (!matchSymbol(","))
        throwCompileError("Missing ',' in rotation");
    if (!getConstInt(&roll, nullptr))
        throwCompileError("Missing Roll component of rotation");
    if (!matchSymbol(")"))
        throwCompileError("Missing ')' in rotation");
    out.type = makeStructType(registry.findStruct("Rotator"));
    out.rotatorValue = {pitch, yaw, roll};
    out.kind = TokenKind::Const;
}

// False when no Actor class is registered. cls must not be null.
bool ClassCompiler::isActorClass(const UClass* cls) {
    const UClass* actor = registry.findClass("Actor");
    return actor && cls->isChildOf(actor);
}

// ClassName'Package.Group.Name'. Nothing is consumed when the word is no such class or the class
// is an actor class.
void ClassCompiler::readObjectConstant(Token& out) {
    if (!peekSymbol("'"))
        return;
    UClass* cls = registry.findClass(out.text);
    if (!cls || isActorClass(cls))
        return;
    // The quote was only peeked at until now, so the early returns above leave the input right
    // after the word.
    matchSymbol("'");
    const std::string className = cls->name.str();
    std::string path;
    for (;;) {
        Token part;
        if (!getToken(part, nullptr, true) || part.kind != TokenKind::Identifier) {
            // A part whose kind is still None means the script ended, and there is no token to put
            // back.
            if (part.kind != TokenKind::None)
                ungetToken(part);
            throwCompileError("Missing " + className + " name");
        }
        path += part.text;
        if (!matchSymbol("."))
            break;
        path += '.';
    }
    UObject* object = findObjectByPath(cls, path);
    if (!object)
        throwCompileError("Can't find " + className + " '" + path + "'");
    if (!matchSymbol("'"))
        throwCompileError("Missing single quote after " + className + " name");
    out.objectValue = object;
    // Typed by the object's own class, which need not be the class written before the quote.
    out.type = makeObjectType(object->objectClass, nullptr);
    // When the object is itself a class, the type also records which class it is.
    if (object->objectClass && object->objectClass == metaClass())
        out.type.metaClass = dynamic_cast<UClass*>(object);
    out.kind = TokenKind::Const;
}

} // namespace hv::compiler
