/*
 * Reads the modifiers and the type of a declaration into a PropertyType and object flags, leaving
 * the variable names to the caller. An enum or struct may be declared in place of a type name, and
 * an array calls the same method again for its element. Type words are tried in a fixed order:
 * built-in keywords, then classes, then enums and structs visible from the scope.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassRegistry.h"
#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"

#include <array>
#include <utility>

namespace hv::compiler {

namespace {

// Intrinsic and Native set the same flag, and GlobalConfig also sets Config, so code testing for
// Config sees both. Private is absent because it changes the object flags, not the property flags.
constexpr std::array<std::pair<Keyword, uint32_t>, 15> modifierFlags{{
    {Keyword::Const, PropertyFlags::Const},
    {Keyword::Config, PropertyFlags::Config},
    {Keyword::GlobalConfig, PropertyFlags::GlobalConfig | PropertyFlags::Config},
    {Keyword::Localized, PropertyFlags::Localized},
    {Keyword::Travel, PropertyFlags::Travel},
    {Keyword::EditConst, PropertyFlags::EditConst},
    {Keyword::Input, PropertyFlags::Input},
    {Keyword::Transient, PropertyFlags::Transient},
    {Keyword::Intrinsic, PropertyFlags::Native},
    {Keyword::Native, PropertyFlags::Native},
    {Keyword::Out, PropertyFlags::OutParameter},
    {Keyword::Export, PropertyFlags::Export},
    {Keyword::Skip, PropertyFlags::Skip},
    {Keyword::Coerce, PropertyFlags::Coerce},
    {Keyword::Optional, PropertyFlags::Optional},
}};

// The flags of a modifier word; false when the token is none.
bool modifierOf(const Token& token, uint32_t* flags) {
    if (token.kind != TokenKind::Identifier)
        return false;
    for (const auto& [word, value] : modifierFlags) {
        if (token.name == keyword(word)) {
            *flags = value;
            return true;
        }
    }
    return false;
}

} // namespace

// The where text decides how a failure is reported: when it is given, a missing or unknown type
// throws; when it is null, the method returns false so that the caller can try another reading.
// Other errors, such as a refused modifier, throw in both cases. The refused argument is a mask of
// property flags that may not appear.
bool ClassCompiler::compileVarType(UStruct* scope, PropertyType& type, uint32_t& objectFlags, uint32_t refused,
                                   const char* where) {
    objectFlags = ObjectFlags::Public;
    uint32_t modifiers = 0;
    bool isPrivate = false;
    Token token;
    // Modifiers may come in any order and may repeat, since their flags are ORed together. The
    // first other token is put back, to be read again as the type word.
    while (getToken(token, nullptr, true)) {
        uint32_t flags = 0;
        if (modifierOf(token, &flags)) {
            modifiers |= flags;
        } else if (token.kind == TokenKind::Identifier && token.name == keyword(Keyword::Private)) {
            isPrivate = true;
        } else {
            ungetToken(token);
            break;
        }
    }

    Token word;
    if (!getIdentifier(word, true)) {
        if (where)
            throwCompileError(std::string(where) + ": Missing variable type");
        return false;
    }
    const Name name = word.name;
    if (name == keyword(Keyword::Enum)) {
        // The enum is compiled into the scope as a declaration of its own, and the variable then
        // becomes a byte tied to it.
        type = makeByteType(compileEnum(scope));
    } else if (name == keyword(Keyword::Struct)) {
        type = makeStructType(compileStruct(scope));
    } else if (name == keyword(Keyword::Byte)) {
        type = makeType(TypeCode::Byte);
    } else if (name == keyword(Keyword::Int)) {
        type = makeType(TypeCode::Int);
    } else if (name == keyword(Keyword::Bool)) {
        type = makeType(TypeCode::Bool);
    } else if (name == keyword(Keyword::Float)) {
        type = makeType(TypeCode::Float);
    } else if (name == keyword(Keyword::Name)) {
        type = makeType(TypeCode::Name);
    } else if (name == keyword(Keyword::Array)) {
        requireSymbol("<", "'array'");
        DeclarationDepth depth(*this);
        PropertyType element;
        // The where text is not null here, so a bad element type throws and the result needs no
        // check. Modifiers written inside the angle brackets arrive in the element's flags and are
        // kept when it is copied to type.
        compileVarType(scope, element, objectFlags, refused, "'array'");
        // An arrayDim of 0 marks a dynamic array, so an element that already has it is itself an
        // array.
        if (element.arrayDim == 0)
            throwCompileError("Arrays within arrays not supported");
        type = element;
        // compileVariable sees this 0 and builds an array property around the element type.
        type.arrayDim = 0;
        requireSymbol(">", "'array'");
    } else if (name == keyword(Keyword::Map)) {
        throwCompileError("Map are not supported in QuarnelScript yet");
    } else if (name == keyword(Keyword::String)) {
        type = makeType(TypeCode::Str);
        if (matchSymbol("[")) {
            // Every string is dynamic: the size is read and dropped.
            const std::string context = where ? where : "Declaration";
            int32_t size = 0;
            if (!getConstInt(&size, nullptr))
                throwCompileError(context + ": Missing string size");
            if (!matchSymbol("]"))
                throwCompileError(context + ": Missing ']'");
        }
    } else if (UClass* cls = registry.findClass(word.text)) {
        // Only the class type itself takes a limit: "class<X>" is limited to X, and plain "class"
        // to the core object class. For an ordinary object type the limit stays null.
        UClass* limit = nullptr;
        if (cls == metaClass()) {
            if (matchSymbol("<")) {
                Token limitWord;
                if (!getIdentifier(limitWord, true))
                    throwCompileError("'class': Missing class limitor");
                limit = registry.findClass(limitWord.text);
                if (!limit)
                    throwCompileError("'class': Limitor '" + limitWord.text + "' is not a class name");
                requireSymbol(">", "'class limitor'");
            } else {
                limit = coreObjectClass();
            }
        }
        type = makeObjectType(cls, limit);
    } else {
        // The search accepts any kind of field, so the result is narrowed afterwards. A name that
        // belongs to, say, a variable is treated like an unknown type.
        UField* field = findField(scope, word.text, "Field", nullptr);
        if (auto* enumType = dynamic_cast<UEnum*>(field)) {
            type = makeByteType(enumType);
        } else if (isPlainStruct(field)) {
            type = makeStructType(static_cast<UStruct*>(field));
        } else if (where) {
            throwCompileError("Unrecognized type '" + word.text + "'");
        } else {
            // Only the type word is put back; modifiers read before it stay consumed.
            ungetToken(word);
            return false;
        }
    }

    type.flags |= modifiers;
    // Applied after the element type of an array, which starts its own object flags afresh.
    if (isPrivate)
        objectFlags &= ~ObjectFlags::Public;
    // Tested last, on the combined flags, so that modifiers from the element of an array count as
    // well.
    if (type.flags & refused)
        throwCompileError("Specified type modifiers not allowed here");
    return true;
}

} // namespace hv::compiler
