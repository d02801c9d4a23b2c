/*
 * Compiles what may follow an operand that is already in the code buffer: array subscripts, struct
 * members and object members, and also the 'new' expression. The byte code wants the operator
 * ahead of its operand, so a suffix first emits its own code at the end and moveCode then brings
 * that code in front of the operand's. After each suffix the value's type is replaced by the type
 * of the element or member, and the loop tries again on that, so a chain such as a[1].b.c is
 * compiled from left to right. Member names of objects are resolved by compileIdentifier, which
 * emits the access code itself.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "compiler/ScriptCrc.h"
#include "core/ChainBounds.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"

namespace hv::compiler {

namespace {

// Of the member's own property flags just these three reach the type of a struct member
// expression; the other flags come from the struct expression it is taken from.
constexpr uint32_t memberKeptFlags = PropertyFlags::Const | PropertyFlags::Native | PropertyFlags::Transient;

std::string nameOf(const UObject* object) {
    return object ? object->name.str() : std::string("None");
}

} // namespace

void ClassCompiler::compilePostfix(Token& value, const ScriptPosition& start, const PropertyType& required,
                                   std::string& lastName) {
    for (;;) {
        // A dimension other than 1 means the value is still a whole array. Without a '[' it is
        // returned as such, so a '.' straight after an array is left unread.
        if (value.type.arrayDim != 1) {
            if (!matchSymbol("["))
                return;
            const ScriptPosition index = saveScriptPosition();
            emitByte(value.type.arrayDim >= 2 ? token::ArrayElement : token::DynamicArrayElement);
            // One subscript uses up the array dimension. Left as it was, the next pass would
            // accept a second '[' on the element.
            value.type.arrayDim = 1;
            compileExpression("array index", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Int));
            if (!matchSymbol("]"))
                throwCompileError(lastName + " is an array; expecting ']'");
            // For a[i] the buffer holds a, ArrayElement, i at this point; after the move it holds
            // ArrayElement, i, a.
            moveCode(start, index);
            continue;
        }

        if (value.type.kind == TypeCode::Struct && matchSymbol(".")) {
            Token member;
            getToken(member, nullptr, false);
            UStruct* structType = value.type.structType();
            UProperty* found = nullptr;
            if (structType && !member.name.isNone()) {
                // The struct's own fields come before those of its super structs, so the first
                // match is the nearest declaration.
                for (UField* field : collectFields(structType)) {
                    auto* property = dynamic_cast<UProperty*>(field);
                    if (property && property->name == member.name) {
                        found = property;
                        break;
                    }
                }
            }
            if (!found) {
                throwCompileError("Unknown member '" + member.text + "' in struct '" + nameOf(structType) +
                                  "'");
            }
            // Saved before the value is reset. Carrying the struct's flags over means that a
            // member of a variable is still a variable, and a member of a const struct still
            // const.
            uint32_t flags = value.type.flags;
            value = Token();
            value.type = typeFromProperty(*found);
            value.type.flags = (found->propertyFlags & memberKeptFlags) | flags;
            const ScriptPosition memberCode = saveScriptPosition();
            // BoolVariable has to come first of all: a bool member ends up as BoolVariable,
            // StructMember, member reference, struct code.
            if (value.type.kind == TypeCode::Bool)
                emitByte(token::BoolVariable);
            emitByte(token::StructMember);
            emitObjectRef(found);
            moveCode(start, memberCode);
            lastName = member.text;
            continue;
        }

        if (value.type.kind != TypeCode::Object || !matchSymbol("."))
            return;
        // A copy is needed because compileIdentifier overwrites the value with the member while
        // the owner's type is still being used.
        const Token owner = value;
        if (UClass* cls = owner.type.classType())
            addDependency(classObject, cls, false);
        ScriptPosition memberStart;
        bool classContext = false;
        // On a class reference, 'default' and 'static' reach into the class it refers to, through
        // ClassContext. Any other member name is looked up in the class object itself, like a
        // member of any other object.
        if (owner.type.classType() && owner.type.classType() == metaClass()) {
            if (owner.type.metaClass)
                addDependency(classObject, owner.type.metaClass, false);
            if (peekIdentifier(keyword(Keyword::Default)) || peekIdentifier(keyword(Keyword::Static))) {
                classContext = true;
                const ScriptPosition contextToken = saveScriptPosition();
                emitByte(token::ClassContext);
                moveCode(start, contextToken);
                Token prefix;
                getToken(prefix, nullptr, false);
                lastName = prefix.text;
                memberStart = saveScriptPosition();
                // The declared limit of the class reference is the search scope, as the actual
                // class is known just at run time. Instances are not allowed here, so instance
                // variables and non-static functions are refused. A null limit finds nothing and
                // ends in an error.
                UClass* limit = owner.type.metaClass;
                if (!compileIdentifier(limit, required, prefix, value, false, false))
                    throwCompileError("'" + nameOf(limit) + "': Bad context expression");
            }
        }
        if (!classContext) {
            const ScriptPosition contextToken = saveScriptPosition();
            emitByte(token::Context);
            moveCode(start, contextToken);
            Token member;
            getToken(member, nullptr, false);
            lastName = member.text;
            memberStart = saveScriptPosition();
            // The name is not bare, so 'global' and 'super' are refused after a dot.
            if (!compileIdentifier(owner.type.classType(), required, member, value, false, true)) {
                throwCompileError("Unrecognized member '" + member.text + "' in class '" +
                                  nameOf(owner.type.classType()) + "'");
            }
        }
        // The length is known once the member is compiled, yet it belongs in front of the member
        // code. If that code starts at offset 20 and ends at 25, the word is 5; it is worked out
        // before the word itself is written, so it does not count itself. The move then puts it
        // between the owner's code and the member's.
        const ScriptPosition sizes = saveScriptPosition();
        emitWord(static_cast<uint16_t>(codeOffset() - memberStart.codeLength));
        checkVariableSize(typeSize(value.type), "Context expression");
        moveCode(memberStart, sizes);
    }
}

void ClassCompiler::compileNew(Token& result) {
    emitByte(token::New);
    // With no parent given, the class being compiled stands in as the outer for the 'within' check
    // below.
    UClass* outerClass = classObject;
    // Three operands follow the New token before the class: parent, name and flags, with Nothing
    // for each one left out. Both a missing list and an empty '()' end in the else branch, where
    // the second test has already consumed the ')'.
    if (matchSymbol("(") && !matchSymbol(")")) {
        Token parent;
        compileExpression("'new' parent object", &parent, anyPrecedence, nullptr,
                          makeObjectType(coreObjectClass(), nullptr));
        // A parent expression without a known class is treated as a plain object, which then fails
        // the check for a class that must reside in something more specific.
        outerClass = parent.type.classType() ? parent.type.classType() : coreObjectClass();
        if (matchSymbol(",")) {
            compileExpression("'new' name", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Name));
            if (matchSymbol(","))
                compileExpression("'new' flags", nullptr, anyPrecedence, nullptr, makeType(TypeCode::Int));
            else
                emitByte(token::Nothing);
        } else {
            emitByte(token::Nothing);
            emitByte(token::Nothing);
        }
        requireSymbol(")", "'new'");
    } else {
        for (int i = 0; i < 3; ++i)
            emitByte(token::Nothing);
    }

    Token classValue;
    compileExpression("'new'", &classValue, anyPrecedence, nullptr,
                      makeObjectType(metaClass(), coreObjectClass()));
    // The limit of the class expression, not the class that may be supplied at run time, decides
    // the result type and the 'within' check.
    UClass* created = classValue.type.metaClass;
    if (!created)
        throwCompileError("'new': Invalid class");
    result = Token();
    result.type = makeObjectType(created, nullptr);
    // A class without a within class may be created anywhere.
    if (UClass* within = created->classWithin; within && !(outerClass && outerClass->isChildOf(within))) {
        throwCompileError("'new': " + created->name.str() + " objects must reside in " + within->name.str() +
                          " objects, not " + nameOf(outerClass) + " objects");
    }
    // Empty parentheses are accepted and add no code; anything between them is an error.
    if (matchSymbol("("))
        requireSymbol(")", "'new' constructor parameters");
}

} // namespace hv::compiler
