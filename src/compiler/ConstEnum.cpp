/*
 * Compiles const and enum declarations into field objects attached to the enclosing struct or
 * class. Both read a name, refuse it if the same scope already declares it, and create the object
 * through newField. A constant keeps its value as source text, while an enum keeps an ordered list
 * of tags.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/ReservedWords.h"
#include "core/ObjectFlags.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UStruct.h"
#include "package/ObjectSystem.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// Name, outer and class are filled in before the field is registered and linked, so neither step
// sees a half-built object.
template <class T> T* newField(Name name, UStruct* outer, uint32_t objectFlags, const char* className) {
    auto* field = new T();
    field->name = name;
    field->outer = outer;
    field->objectFlags = objectFlags;
    field->objectClass = classByName(className);
    field->loaded = 1;
    registerObject(field);
    linkAtFront(outer, field);
    return field;
}

} // namespace

void ClassCompiler::compileConst(UStruct* scope) {
    Token nameToken;
    if (!getIdentifier(nameToken, true))
        throwCompileError("Missing constant name");
    const std::string& name = nameToken.text;
    UField* existing = findField(scope, name, "Field", nullptr);
    // Only a field declared in this very scope is a clash; one that findField finds elsewhere may
    // be hidden by the new constant.
    if (existing && existing->outer == scope)
        throwCompileError("const: '" + name + "' already defined");
    requireSymbol("=", "'const'");

    // Taken right after the equals sign, so the slice below spans everything up to the end of the
    // value token: "= 5" gives " 5".
    const int32_t start = position;
    Token value;
    if (!getToken(value, nullptr, false))
        throwCompileError("const " + name + ": Missing value");
    if (value.kind != TokenKind::Const)
        throwCompileError("const " + name + ": Value is not constant");
    // The value as written, with the blanks between '=' and it.
    std::string valueText(text + start, static_cast<size_t>(position - start));
    // Overlong text is cut to the limit, not refused.
    if (valueText.size() > maxConstText)
        valueText.resize(maxConstText);

    // Created only after all checks have passed, so a rejected constant leaves no object behind.
    auto* constant = newField<UConst>(Name(name), scope, 0, "Const");
    constant->value = std::move(valueText);
}

UEnum* ClassCompiler::compileEnum(UStruct* outer) {
    if (!topNest || topNest->type != NestType::Class)
        throwCompileError("Enums can only be declared in class or struct scope");
    Token nameToken;
    if (!getIdentifier(nameToken, true))
        throwCompileError("Missing enumeration name");
    UField* existing = findField(outer, nameToken.text, "Field", nullptr);
    if (existing && existing->outer == outer)
        throwCompileError("enum: '" + nameToken.text + "' already defined here");
    requireSymbol("{", "'Enum'");

    auto* enumType = newField<UEnum>(Name(nameToken.text), outer, ObjectFlags::Public, "Enum");
    // None, True and False are read as constants, so they end the list.
    Token tag;
    while (getIdentifier(tag, false)) {
        Name tagName(tag.text);
        if (std::find(enumType->names.begin(), enumType->names.end(), tagName) != enumType->names.end())
            throwCompileError("Duplicate enumeration tag " + tag.text);
        enumType->names.push_back(tagName);
        // The check follows the append, so a list of exactly maxEnumerators tags still passes.
        if (enumType->names.size() > maxEnumerators)
            throwCompileError("Exceeded maximum of 255 enumerators");
        // After a comma the loop asks for another tag but does not insist on one; the closing
        // brace check decides whether the list ended properly.
        if (!matchSymbol(","))
            break;
    }
    if (enumType->names.empty())
        throwCompileError("Enumeration must contain at least one enumerator");
    requireSymbol("}", "'Enum'");
    return enumType;
}

} // namespace hv::compiler
