/*
 * Gives the readable name of a nest type.
 */
#include "compiler/Nest.h"

namespace hv::compiler {

const char* nestTypeName(NestType type) {
    switch (type) {
    case NestType::GlobalScope:
        return "Global Scope";
    case NestType::Class:
        return "Class";
    case NestType::State:
        return "State";
    case NestType::Function:
        return "Function";
    case NestType::If:
        return "If";
    case NestType::Loop:
        return "Loop";
    case NestType::Switch:
        return "Switch";
    case NestType::For:
        return "For";
    case NestType::ForEach:
        return "ForEach";
    }
    // Reached by values without an enumerator, such as 4 and 9. With no default in the switch,
    // compilers can warn when a new enumerator has no case.
    return "Unknown";
}

} // namespace hv::compiler
