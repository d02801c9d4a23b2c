/*
 * Makes and renews the prepared forms that preparedCode looks up inline, and builds a function's
 * verified code. A lookup that finds no current form lands in renewPreparedCode, which refills it
 * in place. Renewal empties `verified`, so the next verifiedCode call builds it again.
 */
#include "vm/fast/PreparedCode.h"

#include "core/UFunction.h"
#include "vm/states/Probes.h"

#include <memory>

namespace hv::vm {

namespace {

void renew(PreparedCode& prepared, const UStruct* node) {
    preparedFormsChanged();
    prepared.node = node;
    prepared.codeStart = node->code.data();
    prepared.codeEnd = node->code.data() + node->code.size();
    prepared.propertiesStart = node->properties.data();
    prepared.propertiesEnd = node->properties.data() + node->properties.size();
    prepared.nodeSize = node->size;
    prepared.layoutCount = structLayoutCount;
    prepared.probe = probeIndex(node->name);
    prepared.operands.assign(node->code.size(), PreparedOperand{});
    // Retired forms are freed only here, once their user count is zero; a running body's
    // VerifiedUse holds a bare pointer.
    std::erase_if(prepared.retired, [](const std::unique_ptr<VerifiedCode>& old) { return old->users == 0; });
    if (prepared.verified && prepared.verified->users > 0)
        prepared.retired.push_back(std::move(prepared.verified));
    prepared.verified.reset();
}

} // namespace

void setPreparedCodeEnabled(bool on) {
    preparedCodeOn = on;
    preparedFormsChanged();
}

bool preparedCodeEnabled() {
    return preparedCodeOn;
}

PreparedCode* renewPreparedCode(const UStruct* node) {
    const uint32_t index = node->objectIndex;
    if (!preparedCodeOn || index == 0)
        return nullptr;
    auto& table = preparedTable();
    // Growth moves only the owning pointers, so PreparedCode addresses already handed out stay
    // valid.
    if (index >= table.size())
        table.resize(index + 1);
    std::unique_ptr<PreparedCode>& prepared = table[index];
    if (!prepared) {
        prepared = std::make_unique<PreparedCode>();
        renew(*prepared, node);
    } else if (!prepared->current(node)) {
        renew(*prepared, node);
    }
    return prepared.get();
}

const VerifiedCode* buildVerifiedCode(PreparedCode& prepared, UFunction* function) {
    preparedFormsChanged();
    // verifiedCode calls this only when none is held, since assigning frees an old form whatever
    // its users. An unusable result is kept too, so failing code is not verified again until
    // renewal.
    prepared.verified = std::make_unique<VerifiedCode>(verifyCode(function));
    return prepared.verified->usable ? prepared.verified.get() : nullptr;
}

} // namespace hv::vm
