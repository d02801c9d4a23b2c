#include "core/CodeChangeHooks.h"

#include "core/UStruct.h"

namespace hv {

namespace {

// Constant-initialised, so that a change made before the runner installs its hooks finds them empty
// rather than not yet constructed.
constinit CodeChangeHooks installed{};

} // namespace

void setCodeChangeHooks(const CodeChangeHooks& hooks) {
    installed = hooks;
}

void functionTablesChangedThroughHooks() {
    if (installed.functionTablesChanged)
        installed.functionTablesChanged();
}

void countNewLayout() {
    ++structLayoutCount;
    if (installed.layoutChanged)
        installed.layoutChanged();
}

} // namespace hv
