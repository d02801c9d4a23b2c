#pragma once

#include <string>

namespace hv::extension {

// The text of a number through a printf-like format: every conversion prints `value` ('d' and 'i'
// rounded to an integer, 'f', 'e' and the rest as doubles, uppercase ones in lowercase); "%%" gives '%'.
// Each conversion gives at most 127 characters.
std::string formatValue(const std::string& format, double value);

} // namespace hv::extension
