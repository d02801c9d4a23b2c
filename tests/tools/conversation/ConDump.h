#pragma once

#include "conversation/ConModel.h"

#include <string>

namespace hv::compiler::test {

// The model one field a line, in the form con_dump.py prints what it reads from a file: texts and raw bytes
// in hex, floats as the hex of their bits, bools 0 or 1, list entries each on a line of their own.
std::string dumpConFile(const ConFile& file);

} // namespace hv::compiler::test
