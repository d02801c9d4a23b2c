#pragma once

// A flag base with the seven flag classes ("Extension.FlagBool" with bValue ... "Extension.FlagRotator" with
// rotatorValue), the offsets bound and the flag and extension-string natives registered; `run` calls a
// native through a real frame on any object:
//
//     FlagFixture flags;
//     flags.run<uint32_t>(flags.base, 1100, {test::nameArg("Alpha"), test::boolArg(true)});

#include "extension/flags/UFlagBase.h"
#include "runtime/extension/NativeCallTest.h"

namespace hv::test {

class FlagFixture : public NativeCallTest {
protected:
    FlagFixture();

    extension::UFlagBase* base = nullptr;
};

} // namespace hv::test
