#pragma once

#include "core/Frame.h"
#include "core/UStruct.h"
#include "vm/CodeGeneration.h"
#include "vm/fast/VerifiedCode.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace hv {

class UClass;
class UFunction;
class UObject;
class UProperty;

// What the interpreter has found valid in a node's code, so that running it again skips the checks:
// each operand that named a fitting variable or function the first time it ran is kept with the object
// it resolved to. An operand is trusted again only while its bytes and the token before them, the node's
// code and the layouts it was checked against are unchanged; anything else goes the checked way, with the same warnings and
// faults as before. Code that never passes a check is simply never prepared.
struct PreparedOperand {
    const UObject* object = nullptr; // null: not prepared
    uint32_t index = 0;              // the operand's object index
    uint8_t token = 0;               // the token it was checked for
    int64_t offset = 0;              // the property's offset when it was checked
    int64_t extent = 0;              // the bytes of all its elements
    const UClass* owner = nullptr;   // instance and default variables: the class that laid it out
    const UClass* holderClass = nullptr; // the class of the object last found to hold it
};

struct PreparedCode {
    // What the form was made from: the node, the bounds of its code and property list, its size and the
    // layouts. Any of them changed makes the form stale.
    const UStruct* node = nullptr;
    const uint8_t* codeStart = nullptr;
    const uint8_t* codeEnd = nullptr;
    UProperty* const* propertiesStart = nullptr;
    UProperty* const* propertiesEnd = nullptr;
    int64_t nodeSize = 0;
    uint64_t layoutCount = 0;
    int32_t probe = -1; // the probe event of a function's name; -1 for none
    std::vector<PreparedOperand> operands; // by the code offset of the operand
    // A function's code verified at its first run under these layouts.
    std::unique_ptr<VerifiedCode> verified;
    std::vector<std::unique_ptr<VerifiedCode>> retired; // renewed while bodies still ran on them

    // Every call of a script function asks this: the differences are gathered into one word, so that it
    // takes a single branch.
    bool current(const UStruct* node) const {
        return changes(node, differs(this->node, node)) == 0;
    }

    // current() for a node this form is known to be made for (it was, and no form has been renewed since):
    // the node's code, properties and size may still have been replaced under it.
    bool currentFor(const UStruct* node) const {
        return changes(node, 0) == 0;
    }

private:
    static uint64_t differs(const void* a, const void* b) {
        return reinterpret_cast<uintptr_t>(a) ^ reinterpret_cast<uintptr_t>(b);
    }

    // The differences gathered into one word, beginning with `first`.
    uint64_t changes(const UStruct* node, uint64_t first) const {
        const std::vector<uint8_t>& code = node->code;
        const std::vector<UProperty*>& properties = node->properties;
        return first | differs(codeStart, code.data()) | differs(codeEnd, code.data() + code.size()) |
               differs(propertiesStart, properties.data()) |
               differs(propertiesEnd, properties.data() + properties.size()) |
               static_cast<uint64_t>(nodeSize ^ node->size) | (layoutCount ^ structLayoutCount);
    }
};

namespace vm {

// Off, every piece of code runs the checked way (the differential tests compare both).
void setPreparedCodeEnabled(bool enabled);
bool preparedCodeEnabled();

// The switch and the prepared forms by the node's object index, read inline by preparedCode.
inline bool preparedCodeOn = true;
inline constinit std::vector<std::unique_ptr<PreparedCode>> preparedTableRecord;
inline std::vector<std::unique_ptr<PreparedCode>>& preparedTable() {
    return preparedTableRecord;
}
// preparedCode when the node's form is missing or not current: makes or renews it.
PreparedCode* renewPreparedCode(const UStruct* node);

// The node's prepared form, made or renewed when it is not current; null for a node outside the object
// list and while prepared code is off.
inline PreparedCode* preparedCode(const UStruct* node) {
    const uint32_t index = node->objectIndex;
    if (!preparedCodeOn || index == 0)
        return nullptr;
    const auto& table = preparedTable();
    if (index < table.size()) {
        PreparedCode* prepared = table[index].get();
        if (prepared && prepared->current(node))
            return prepared;
    }
    return renewPreparedCode(node);
}

// The prepared slot of the operand at the frame's position (just after its token), or null when the
// position lies outside the node's own code.
inline PreparedOperand* preparedOperand(const Frame& frame) {
    if (!frame.node)
        return nullptr;
    const std::vector<uint8_t>& code = frame.node->code;
    if (!code.data() || frame.code < code.data() || frame.code >= code.data() + code.size())
        return nullptr;
    PreparedCode* prepared = preparedCode(frame.node);
    return prepared ? &prepared->operands[static_cast<size_t>(frame.code - code.data())] : nullptr;
}

// The 32-bit operand at the frame's position when the slot was prepared for exactly these bytes. The
// token before them is compared too: code replaced in place may put the same operand after a token of
// another kind (a variable where a function call was), whose checks the slot never passed.
inline bool operandMatches(const Frame& frame, const PreparedOperand* slot) {
    if (!slot || !slot->object)
        return false;
    uint32_t index;
    std::memcpy(&index, frame.code, sizeof index);
    // A prepared slot lies after its token, so the byte before it is inside the node's code.
    return index == slot->index && frame.code[-1] == slot->token;
}

// verifiedCode when the form is not built yet: builds it.
const VerifiedCode* buildVerifiedCode(PreparedCode& prepared, UFunction* function);

// The verified form of the function's code, built on first use; null while prepared code is off and for
// code that did not pass.
inline const VerifiedCode* verifiedCode(PreparedCode& prepared, UFunction* function) {
    if (!preparedCodeOn)
        return nullptr;
    if (!prepared.verified)
        return buildVerifiedCode(prepared, function);
    return prepared.verified->usable ? prepared.verified.get() : nullptr;
}

} // namespace vm

} // namespace hv
