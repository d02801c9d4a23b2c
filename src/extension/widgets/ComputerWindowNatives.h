#pragma once

namespace hv::extension {

// Registers natives 1970-2002 of the computer terminal.
void registerComputerWindowNatives();

} // namespace hv::extension
