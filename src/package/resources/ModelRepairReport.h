#pragma once

namespace hv {

class UModel;

// repairModel, then one line "warning: repaired model <path>: <first problem>" on standard error when
// anything was repaired.
void reportModelRepair(UModel& model);

} // namespace hv
