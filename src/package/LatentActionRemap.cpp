/*
 * Replaces the listed numbers and passes others through unchanged: 504 becomes 505, while a stored
 * 505 stays 505.
 */
#include "package/LatentActionRemap.h"

namespace hv {

int32_t remapLatentAction(int32_t stored) {
    switch (stored) {
    case 256:
        return 384;
    case 261:
        return 385;
    case 301:
        return 302;
    case 500:
    case 502:
    case 504:
    case 506:
    case 508:
    case 510:
        return stored + 1;
    case 527:
        return 528;
    default:
        return stored;
    }
}

} // namespace hv
