/*
 * Keeps the stack of open blocks while script source is compiled, and with it the rules for what
 * may stand where. Opening a block pushes a Nest that names the struct it belongs to and derives
 * its permits from the block type and the parent's permits; declarations and statements are then
 * tested against the top nest. Pass 0 creates the state and function objects and links them into
 * their owner, while later passes are handed existing structs. Closing a block outside pass 0
 * writes its ending code and patches the jumps collected in that nest before the parent becomes
 * the top again.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

namespace hv::compiler {

namespace {

constexpr uint32_t functionFlagStatic = 0x2000;
constexpr uint32_t declarationPermits = PermitFunctionDecl | PermitVarDecl | PermitIgnores;

// Global, class, state and function nests get a fixed set, while statement blocks keep a masked
// part of the parent's permits and add their own. A restriction is therefore inherited: static and
// other functions differ in bit 0x8000, and an If inside them starts from 0x2402 or 0xA402 before
// PermitElse is added.
uint32_t grantedPermits(NestType type, uint32_t parent, const UStruct* node) {
    switch (type) {
    case NestType::GlobalScope:
        return PermitClassDecl;
    case NestType::Class:
        return 0xC04C;
    case NestType::State:
        return 0xE005;
    case NestType::Function: {
        auto* function = dynamic_cast<const UFunction*>(node);
        bool isStatic = function && (function->functionFlags & functionFlagStatic);
        return isStatic ? 0x2442 : 0xA442;
    }
    case NestType::If:
        return (parent & 0x2AC03) | PermitElse;
    case NestType::Loop:
    case NestType::For:
        return (parent & 0xA403) | 0x20800;
    case NestType::Switch:
        return (parent & 0x8401) | PermitCaseLabel;
    case NestType::ForEach:
        return (parent & 0xA402) | 0x60800;
    }
    return 0;
}

void resetProbes(UState* state) {
    state->probeMask = 0;
    state->ignoreMask = ~uint64_t{0};
    state->labelTableOffset = 0xFFFF;
}

// A new state or function of the parse pass, declared in `owner`.
template <class T> T* newScopeStruct(Name name, UStruct* owner, const char* className) {
    auto* object = new T();
    object->name = name;
    object->outer = owner;
    object->objectFlags = ObjectFlags::Default;
    object->objectClass = intrinsicClass(Name(className));
    object->loaded = 1;
    // Registered once name, outer and class are set, so the object list does not receive a
    // half-filled object.
    registerObject(object);
    return object;
}

} // namespace

void ClassCompiler::checkAllowedHere(const std::string& what, uint32_t mask) {
    // Without an open nest nothing is permitted, so a nonzero mask fails below and topNest is
    // non-null once the check has passed.
    uint32_t permits = topNest ? topNest->permits : 0;
    if ((permits & mask) != mask) {
        if (!topNest || topNest->type == NestType::GlobalScope)
            throwCompileError(what + " is not allowed before the Class definition");
        throwCompileError(what + " is not allowed here");
    }
    // Declarations end at the first statement.
    if (mask & PermitStatements)
        topNest->permits &= ~declarationPermits;
}

void ClassCompiler::pushNest(NestType type, Name name, UStruct* nodeStruct) {
    bool structNest = type == NestType::Class || type == NestType::State || type == NestType::Function;
    // Clashes are looked for in pass 0 alone, since later passes reopen structs that are already
    // linked and would collide with themselves.
    if (pass == 0 && (type == NestType::State || type == NestType::Function) && node) {
        for (UField* field : collectFields(node)) {
            // Just fields declared directly in the current struct count, so a state or function
            // may reuse an inherited name. Stopping at the first foreign outer needs collectFields
            // to list the struct's own fields first.
            if (field->outer != node)
                break;
            if (field->name == name)
                throwCompileError("'" + name.str() + "' conflicts with '" + field->fullName() + "'");
        }
    }

    ++nestCount;
    Nest& nest = nests[static_cast<size_t>(nestCount - 1)];
    topNest = &nest;
    // Slots are reused, so what the previous block at this depth left behind is cleared; old
    // fixups and labels would otherwise be resolved as part of this block.
    nest.type = type;
    nest.pendingSkip = -1;
    nest.switchValue = Token();
    nest.fixups.clear();
    nest.labels.clear();
    nest.targets.fill(unsetTarget);
    if (nestCount > maxNests)
        throwCompileError("Maximum nesting limit exceeded");

    Nest* parent = nestCount > 1 ? &nests[static_cast<size_t>(nestCount - 2)] : nullptr;
    UStruct* owner = parent ? parent->node : nullptr;
    // An If, loop or switch has no struct of its own and shares the one of the block around it.
    UStruct* chosen = owner;
    if (pass != 0 && structNest) {
        chosen = nodeStruct;
    } else if (type == NestType::Class) {
        chosen = classObject;
        resetProbes(classObject);
    } else if (type == NestType::State) {
        auto* state = newScopeStruct<UState>(name, owner ? owner : classObject, "State");
        resetProbes(state);
        chosen = state;
    } else if (type == NestType::Function) {
        auto* function = newScopeStruct<UFunction>(name, owner ? owner : classObject, "Function");
        function->replicationOffset = 0xFFFF;
        chosen = function;
    }
    nest.node = chosen;
    if (structNest) {
        node = chosen;
        if (pass == 0 && chosen) {
            chosen->declaredName = name;
            // Line and position stay -1 until popNest records where the state or function ended;
            // popNest does not set them for a class.
            chosen->line = -1;
            chosen->textPos = -1;
        }
    }
    nest.permits = grantedPermits(type, parent ? parent->permits : 0, nest.node);

    if (pass == 0 && (type == NestType::State || type == NestType::Function)) {
        UStruct* scope = owner ? owner : classObject;
        // New members go to the front of the list, so after A, B and C the chain reads C, B, A.
        chosen->next = scope->children;
        scope->children = chosen;
    }
}

void ClassCompiler::popNest(NestType expected, const std::string& what) {
    if (node && node->code.size() > static_cast<size_t>(maxCodeLength)) {
        throwCompileError("Code space for " + node->name.str() + " overflowed by " +
                          std::to_string(node->code.size() - maxCodeLength) + " bytes");
    }
    if (nestCount < 1)
        throwCompileError("Unexpected '" + what + "' at global scope");
    Nest& nest = *topNest;
    // GlobalScope as the expected type matches whatever block is open.
    if (expected != NestType::GlobalScope && expected != nest.type) {
        throwCompileError("Unexpected end of " + what + " in '" + std::string(nestTypeName(nest.type)) +
                          "' block");
    }
    bool scopeNest = nest.type == NestType::State || nest.type == NestType::Function;
    if (pass == 0) {
        if (scopeNest) {
            nest.node->line = line;
            nest.node->textPos = position;
        } else if (nest.type != NestType::Class) {
            throwCompileError("Bad first pass NestType");
        }
    } else {
        // A true result leaves the nest open with its fixups untouched, so a caller cannot take
        // the block as gone after this call.
        if (writeClosingCode(nest))
            return;
        resolveFixups(nest);
    }

    --nestCount;
    topNest = nestCount > 0 ? &nests[static_cast<size_t>(nestCount - 1)] : nullptr;
    node = topNest ? topNest->node : nullptr;
    // Variables have to be declared before the first state or function of the enclosing block, so
    // closing one withdraws the permit.
    if (scopeNest && topNest)
        topNest->permits &= ~PermitVarDecl;
}

// Labels are searched in the nest that holds the jump, so a jump does not reach a label of an
// outer or inner block. Other fixups use their kind as an index into targets, where a slot still
// at unsetTarget is an error.
void ClassCompiler::resolveFixups(Nest& nest) {
    for (const JumpFixup& fixup : nest.fixups) {
        uint32_t target = unsetTarget;
        if (fixup.kind == FixupLabel) {
            bool found = false;
            for (const Label& label : nest.labels) {
                if (label.name == fixup.label) {
                    target = label.offset;
                    found = true;
                    break;
                }
            }
            if (!found)
                throwCompileError("Label '" + fixup.label.str() + "' not found in this block of code");
        } else {
            if (fixup.kind < nest.targets.size())
                target = nest.targets[fixup.kind];
            if (target == unsetTarget)
                throwCompileError("Internal fixup error " + std::to_string(fixup.kind));
        }
        // Checked as a full 32-bit offset, before the cast to 16 bits could drop its upper half.
        checkCodeTarget(target);
        patchWord(static_cast<int32_t>(fixup.offset), static_cast<uint16_t>(target));
    }
}

// Searches from the innermost block outwards and stops above index 0, so the outermost nest is
// never reported; -1 means not found.
int32_t ClassCompiler::findNest(NestType type) const {
    for (int32_t depth = nestCount - 1; depth >= 1; --depth) {
        if (nests[static_cast<size_t>(depth)].type == type)
            return depth;
    }
    return -1;
}

} // namespace hv::compiler
