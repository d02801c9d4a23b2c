/*
 * Compiles one name in an expression, with an optional prefix such as 'default.' or 'super.', into
 * an enum value, a variable access, a function call or a constant. The prefix step may change the
 * search scope and fixes the kind of field wanted; findField then looks the name up, and the class
 * of the field found picks the branch. Each branch emits its code and fills in the result's type,
 * which the caller uses to go on with postfixes and conversions. A plain name that fits nothing
 * gives false, so that the caller can try something else, while a miss after a prefix is an error.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/ClassRegistry.h"
#include "compiler/CompileError.h"
#include "compiler/Conversions.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "core/ChainBounds.h"
#include "core/ObjectFlags.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"

#include <algorithm>

namespace hv::compiler {

// default., static., global., super. and super(Class).: the member is read into `name`.
bool ClassCompiler::compileIdentifierPrefix(UStruct*& scope, Token& name, const char*& kind, bool bare,
                                            bool instanceAllowed, bool& isDefault, bool& staticCall,
                                            bool& finalCall, bool& globalCall) {
    // Without a prefix, scope, name and kind stay untouched. The caller goes by `kind`, not by the
    // return value: null there means that no prefix was read.
    const char* where = nullptr;
    if (isWord(name, Keyword::Default)) {
        where = "'default'";
        kind = "Property";
        isDefault = true;
    } else if (isWord(name, Keyword::Static)) {
        where = "'static'";
        kind = "Function";
        staticCall = true;
    } else if (isWord(name, Keyword::Global)) {
        if (!bare)
            throwCompileError("Can only use 'global' with self");
        if (!instanceAllowed)
            throwCompileError("Can only use 'global' with concrete objects");
        // Starting at the class leaves out the states around the code, so the class's version of a
        // function is found even where a state overrides it.
        scope = enclosingClass(scope);
        where = "'global'";
        kind = "Function";
        globalCall = true;
    } else if (isWord(name, Keyword::Super) && peekSymbol("(")) {
        if (!bare)
            throwCompileError("Can only use 'super(classname)' with self");
        requireSymbol("(", "'super'");
        Token className;
        if (!getIdentifier(className, false))
            throwCompileError("Missing class name");
        UClass* cls = registry.findClass(className.text);
        if (!cls)
            throwCompileError("Bad class name '" + className.text + "'");
        requireSymbol(")", "'super(classname)'");
        scope = cls;
        where = "'super(classname)'";
        kind = "Function";
        finalCall = true;
    } else if (isWord(name, Keyword::Super)) {
        // The form with a class name was taken by the branch above, so here 'super' stands alone.
        if (!bare)
            throwCompileError("Can only use 'super' with self");
        UStruct* from = scope;
        // superScope gives null for a function, so from code in a function the walk moves out to
        // its state or class. A state without a parent state is passed over as well, and its class
        // is tried next.
        for (int step = 0; from && !superScope(from) && step < maxChainSteps; ++step)
            from = dynamic_cast<UStruct*>(from->outer);
        if (!from || !superScope(from))
            throwCompileError("Can't use 'super': no superclass");
        scope = from->superStruct();
        where = "'super'";
        kind = "Function";
        finalCall = true;
    } else {
        return false;
    }
    requireSymbol(".", where);
    // Replaces the prefix word with the member name, which is what the lookup then uses.
    getToken(name, nullptr, false);
    return true;
}

bool ClassCompiler::compileIdentifier(UStruct* scope, const PropertyType& required, Token name, Token& result,
                                      bool bare, bool instanceAllowed) {
    // The name was read before this call, so going back to this position undoes what followed it
    // but not the name itself.
    const ScriptPosition start = saveScriptPosition();
    const char* kind = nullptr;
    bool isDefault = false, staticCall = false, finalCall = false, globalCall = false;
    compileIdentifierPrefix(scope, name, kind, bare, instanceAllowed, isDefault, staticCall, finalCall,
                            globalCall);

    // After a prefix the wanted kind is set and a miss cannot mean anything else, hence the error.
    // Otherwise script and code go back to the start and the caller may try another reading.
    auto notFound = [&]() {
        if (!kind) {
            restoreScriptPosition(start, true, true);
            return false;
        }
        throwCompileError(std::string("Unknown ") + kind + " '" + name.text + "' in '" +
                          (scope ? scope->fullName() : std::string("None")) + "'");
    };

    UField* field = name.kind == TokenKind::Identifier ? findField(scope, name.text, kind ? kind : "Field", nullptr)
                                                       : nullptr;
    if (!field)
        return notFound();

    // An enum name without a '.' matches none of the branches and ends in notFound at the bottom.
    if (auto* enumType = dynamic_cast<UEnum*>(field); enumType && matchSymbol(".")) {
        Token tag;
        if (!getToken(tag, nullptr, false))
            throwCompileError("Missing enum tag after '" + enumType->name.str() + "'");
        // The value for the count word: an enum with tags A, B and C gives 3, while the tags
        // themselves give 0, 1 and 2.
        size_t value = enumType->names.size();
        if (tag.name != keyword(Keyword::EnumCount)) {
            auto it = std::find(enumType->names.begin(), enumType->names.end(), tag.name);
            if (tag.name.isNone() || it == enumType->names.end())
                throwCompileError("Missing enum tag after '" + enumType->name.str() + "'");
            value = static_cast<size_t>(it - enumType->names.begin());
        }
        result = Token();
        result.kind = TokenKind::Const;
        result.type = makeByteType(enumType);
        result.byteValue = static_cast<uint8_t>(value);
        emitConstant(result);
        return true;
    }

    if (auto* property = dynamic_cast<UProperty*>(field)) {
        UClass* owningClass = enclosingClass(property);
        // A property that is not public is open just to the class that declares it; a subclass is
        // refused as well.
        if (!(property->objectFlags & ObjectFlags::Public) && owningClass != classObject) {
            throwCompileError("Can't access private variable '" + property->name.str() + "' in '" +
                              (owningClass ? owningClass->name.str() : std::string("None")) + "'");
        }
        const bool local = dynamic_cast<UFunction*>(property->outer) != nullptr;
        // The default covers locals where no instance is at hand, as in a static function;
        // instance variables are refused there unless read through 'default'.
        uint8_t access = token::LocalVariable;
        if (isDefault) {
            if (!dynamic_cast<UClass*>(property->outer))
                throwCompileError("You can't access the default value of static and local variables");
            access = token::DefaultVariable;
        } else if (instanceAllowed) {
            access = local ? token::LocalVariable : token::InstanceVariable;
        } else if (!local) {
            throwCompileError("You can only access default values of variables here");
        }
        result = Token();
        result.type = typeFromProperty(*property);
        // Marks the result as a variable; calls and constants clear this flag from their results.
        result.type.flags |= typeFlagVariable;
        if (result.type.kind == TypeCode::Bool)
            emitByte(token::BoolVariable);
        emitByte(access);
        emitObjectRef(property);
        // Two properties of the base object class get a narrower type than they are declared with.
        // In a class Foo that must reside in Bar, Class is typed as a reference limited to Foo and
        // Outer as a Bar. The scope decides this, so for a member of another object it is that
        // object's class that counts.
        if (property->outer == coreObjectClass()) {
            UClass* codeClass = enclosingClass(scope);
            if (property->name == keyword(Keyword::Class))
                result.type.metaClass = codeClass;
            else if (property->name == keyword(Keyword::Outer) && codeClass)
                result.type.object = codeClass->classWithin;
        }
        return true;
    }

    // A function name without '(' is not a call and falls through to notFound.
    if (auto* function = dynamic_cast<UFunction*>(field); function && matchSymbol("(")) {
        hadEffect = 1;
        const std::string functionName = function->name.str();
        if (function->functionFlags & FunctionFlags::Latent)
            checkAllowedHere(functionName, PermitStateCode);
        if (!(function->functionFlags & FunctionFlags::Static)) {
            if (!instanceAllowed)
                throwCompileError("Can't call instance functions from within static functions");
            if (staticCall)
                throwCompileError("Function '" + functionName + "' is not static");
        }
        if (function->functionFlags & FunctionFlags::Iterator) {
            checkAllowedHere(functionName, PermitIteratorCall);
            // Cleared before the arguments are compiled, so an iterator call among them is
            // refused.
            topNest->permits &= ~PermitIteratorCall;
        }
        // The call's own code goes ahead of its arguments, so this has to run before they are
        // compiled.
        emitFunctionCall(function, finalCall, globalCall);
        compileCallArguments(function);
        result = Token();
        if (UProperty* returned = returnProperty(function))
            result.type = typeFromProperty(*returned);
        result.type.flags &= ~typeFlagVariable;
        return true;
    }

    if (auto* constant = dynamic_cast<UConst*>(field)) {
        // The value is read again from its text, against the required type; only its first token counts.
        const ScriptPosition resume = saveScriptPosition();
        // Points the tokenizer at the constant's own text for one token. The saved position brings
        // the script back before the result is checked, so that an error is raised with the script
        // in place and parsing goes on after the name.
        text = constant->value.c_str();
        length = static_cast<int32_t>(constant->value.size());
        position = 0;
        Token value;
        bool read = getToken(value, &required, false);
        restoreScriptPosition(resume, false, true);
        if (!read || value.kind != TokenKind::Const)
            throwCompileError("Error in constant");
        // The same constant can take a different type at each use, because it is fitted to what
        // the expression around it requires.
        fitConstantToType(value, registry, required);
        value.type.flags &= ~typeFlagVariable;
        emitConstant(value);
        result = value;
        return true;
    }

    // Reached by fields that exist but cannot be used this way, such as a struct, a state or a
    // function without '('.
    return notFound();
}

} // namespace hv::compiler
