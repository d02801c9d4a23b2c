#include "core/CLocale.h"

namespace hv {

namespace {

locale_t cLocale() {
    // Made once and kept for the process; newlocale of "C" cannot fail short of
    // running out of memory, in which case the current locale stays in use.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

ScopedCLocale::ScopedCLocale() {
    locale_t c = cLocale();
    previous_ = c ? uselocale(c) : static_cast<locale_t>(nullptr);
}

ScopedCLocale::~ScopedCLocale() {
    if (previous_)
        uselocale(previous_);
}

} // namespace hv
