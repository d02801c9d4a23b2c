#pragma once

#include "package/ObjectSystemClear.h"

#include <cstdint>

namespace hv::test {

// Puts the process back to its state before the first test: the object system reset with everything it
// owns (vm/startup/RuntimeReset.h) and the helpers' own caches of what they built forgotten. Run after every
// test case, so that cases can share one process.
void resetTestState();

// The helpers' caches, which resetTestState forgets before the objects in them are freed: the packages and
// the Core.Object class of ClassBuilder.h, the classes and structs of ScriptClasses.h.
void forgetBuiltPackages();
void forgetScriptClasses();

// A value that names objects the reset frees, made again on the first request after a reset:
//     static test::UntilReset<UClass*> cls;
//     return cls.get([] { return ClassBuilder("Texture", makeObjectClass()).build(); });
template <class T> class UntilReset {
public:
    template <class Make> T& get(Make make) {
        if (!made_ || generation_ != objectSystemGeneration()) {
            value_ = make();
            generation_ = objectSystemGeneration();
            made_ = true;
        }
        return value_;
    }

private:
    T value_{};
    uint64_t generation_ = 0;
    bool made_ = false;
};

} // namespace hv::test
