/*
 * Repairs a model in place and takes an empty problem text to mean no repair, so nothing is
 * printed then.
 */
#include "package/resources/ModelRepairReport.h"

#include "geometry/ModelRepair.h"
#include "package/resources/UModel.h"

#include <cstdio>
#include <string>

namespace hv {

void reportModelRepair(UModel& model) {
    std::string problem = repairModel(model);
    if (!problem.empty())
        std::fprintf(stderr, "warning: repaired model %s: %s\n", model.pathName().c_str(), problem.c_str());
}

} // namespace hv
