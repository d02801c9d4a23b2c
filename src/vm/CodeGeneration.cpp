#include "vm/CodeGeneration.h"

#include "core/CodeChangeHooks.h"

namespace hv::vm {

constinit CodeGeneration codeGeneration{};

namespace {

// Installed as the program starts: whatever reads the record links this file, so no decision comes first.
[[maybe_unused]] const bool installed = [] {
    setCodeChangeHooks({.functionTablesChanged = &functionTablesChanged, .layoutChanged = &layoutChanged});
    return true;
}();

} // namespace

} // namespace hv::vm
