#pragma once

#include <locale.h>

namespace hv {

// Runs the C library's number parsing and formatting in the "C" locale on this
// thread for the scope's lifetime, whatever locale the process was given: the
// text form of numbers must not depend on the user's settings.
class ScopedCLocale {
public:
    ScopedCLocale();
    ~ScopedCLocale();
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_;
};

} // namespace hv
