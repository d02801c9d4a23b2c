/*
 * Parses a class declaration, from the name after the class keyword to the closing semicolon, and
 * applies it to a class object that already exists. The name, superclass and enclosing class are
 * checked against what the object already holds, and the header may only fill in what is still
 * empty. Modifier words follow in any order. Once the semicolon is read, the object's script state
 * is reset, its package imports and dependencies are rebuilt from the settled superclass, and the
 * class nest level is pushed.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/ReservedWords.h"
#include "compiler/ScriptCrc.h"
#include "core/AsciiCase.h"
#include "core/ChainBounds.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hv::compiler {

namespace {

// Only words whose whole effect is one flag bit belong here; words that take arguments or touch
// other members have their own branches in compileClassHeader.
constexpr std::array<std::pair<Keyword, uint32_t>, 7> classFlagWords{{
    {Keyword::Abstract, 0x0001},
    {Keyword::Transient, 0x0008},
    {Keyword::SafeReplace, 0x0040},
    {Keyword::NoExport, 0x0100},
    {Keyword::NoUserCreate, 0x0200},
    {Keyword::PerObjectConfig, 0x0400},
    {Keyword::NativeReplication, 0x0800},
}};

void addUnique(std::vector<Name>& names, Name name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The class's package, then each superclass's package and imports, outward, without repeats.
void rebuildPackageImports(UClass* cls) {
    // Clearing first matters because the walk below starts at this class: names left from an
    // earlier compile would otherwise be collected again.
    cls->packageImports.clear();
    std::vector<Name> imports;
    const UClass* current = cls;
    // The step limit ends the walk even if the superclass chain loops.
    for (int step = 0; current && step < maxChainSteps; ++step, current = current->superClass()) {
        addUnique(imports, current->outermost()->name);
        for (Name imported : current->packageImports)
            addUnique(imports, imported);
    }
    cls->packageImports = std::move(imports);
}

} // namespace

void ClassCompiler::compileClassHeader(bool& needSemicolon) {
    checkAllowedHere("'class'", PermitClassDecl);
    UClass* cls = classObject;
    Token nameToken;
    if (!getToken(nameToken, nullptr, true))
        throwCompileError("Missing class name");
    // Checking the token kind as well keeps a constant that happens to have the same text from
    // passing as the name.
    bool wordOrSymbol = nameToken.kind == TokenKind::Identifier || nameToken.kind == TokenKind::Symbol;
    if (!wordOrSymbol || !equalsIgnoreCase(nameToken.text, cls->name.str()))
        throwCompileError("Class must be named " + cls->name.str() + ", not " + nameToken.text);

    // A superclass already set on the object wins. The header may set one only where there is
    // none, and otherwise has to repeat the same class.
    UClass* superClass = cls->superClass();
    if (matchName(keyword(Keyword::Expands)) || matchName(keyword(Keyword::Extends))) {
        UClass* parent = resolveClassName("'expands'");
        if (!superClass) {
            cls->superField = parent;
            superClass = parent;
        } else if (superClass != parent) {
            throwCompileError(cls->pathName() + "'s superclass must be " + superClass->pathName() + ", not " +
                              parent->pathName());
        }
    } else if (superClass) {
        throwCompileError("class: missing 'Expands " + superClass->name.str() + "'");
    }

    if (matchName(keyword(Keyword::Within))) {
        UClass* within = resolveClassName("'within'");
        // The enclosing class is likewise set once; a later compile of the same object has to name
        // the same one.
        if (!cls->classWithin)
            cls->classWithin = within;
        else if (cls->classWithin != within)
            throwCompileError(cls->pathName() + " must be within " + cls->classWithin->pathName() + ", not " +
                              within->pathName());
    }
    // With either side missing there is nothing to compare against.
    UClass* required = superClass ? superClass->classWithin : coreObjectClass();
    // The enclosing class may narrow the superclass's but not leave it: if the superclass is
    // within A, this class may be within A or a class derived from A.
    if (cls->classWithin && required && !cls->classWithin->isChildOf(required)) {
        throwCompileError("'within': within " + cls->classWithin->name.str() +
                          " is not a generalization of superclass within '" + required->name.str() + "'");
    }

    Token word;
    // The first token that is no modifier goes back to the input, so the semicolon check after the
    // loop sees it and reports anything else.
    while (getToken(word, nullptr, true)) {
        if (word.kind != TokenKind::Identifier) {
            ungetToken(word);
            break;
        }
        auto flag = std::find_if(classFlagWords.begin(), classFlagWords.end(),
                                 [&](const auto& entry) { return word.name == keyword(entry.first); });
        if (flag != classFlagWords.end()) {
            cls->classFlags |= flag->second;
        } else if (word.name == keyword(Keyword::Intrinsic) || word.name == keyword(Keyword::Native)) {
            // A class without a superclass passes this test, so a root class can be native.
            if (superClass && !(superClass->objectFlags & ObjectFlags::Native))
                throwCompileError("Native classes cannot expand non-native classes");
            cls->objectFlags |= ObjectFlags::Native;
        } else if (word.name == keyword(Keyword::Guid)) {
            requireSymbol("(", "'Guid'");
            for (size_t i = 0; i < cls->guid.size(); ++i) {
                int32_t value = 0;
                getConstInt(&value, nullptr);
                // The cast keeps the bit pattern, so a part written as -1 is stored as 0xFFFFFFFF.
                cls->guid[i] = static_cast<uint32_t>(value);
                // A comma must follow each part but the last, which needs the closing parenthesis,
                // so too few or too many parts are errors.
                requireSymbol(i + 1 < cls->guid.size() ? "," : ")", "'Guid'");
            }
        } else if (word.name == keyword(Keyword::Localized)) {
            throwCompileError("Class 'localized' keyword is no longer required");
        } else if (word.name == keyword(Keyword::Config)) {
            // Without parentheses the word is accepted and configName keeps its value.
            if (matchSymbol("(")) {
                Token configWord;
                if (!getIdentifier(configWord, true))
                    throwCompileError("config: Missing configuration name");
                cls->configName = Name(configWord.text);
                requireSymbol(")", "config");
            }
        } else {
            ungetToken(word);
            break;
        }
    }
    requireSymbol(";", "'Class'");
    // The semicolon has just been consumed, so the caller is told not to expect another.
    needSemicolon = false;

    // What an earlier compile left is dropped only after the whole header has parsed; an error
    // thrown above leaves the code and children in place.
    cls->code.clear();
    cls->children = nullptr;
    cls->next = nullptr;
    cls->objectFlags &= ~ObjectFlags::Transient;
    cls->probeMask = 0;
    cls->ignoreMask = 0;
    cls->labelTableOffset = 0;
    cls->stateFlags = 0;

    // This has to follow the superclass handling, since it walks the superclass chain.
    rebuildPackageImports(cls);
    cls->dependencies.clear();
    addDependency(cls, cls, true);
    if (superClass)
        addDependency(cls, superClass, true);

    // compileEnum accepts a declaration only while the top nest is a class.
    pushNest(NestType::Class, cls->name, cls);
}

} // namespace hv::compiler
