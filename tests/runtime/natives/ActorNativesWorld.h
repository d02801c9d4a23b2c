#pragma once

#include "runtime/world/CollisionWorld.h"

#include "core/NativeFunction.h"
#include "support/Bytecode.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UClass;
class UFunction;
class UProperty;
} // namespace hv

namespace hv::test {

// A CollisionWorld in the box room [0, 1024] × [0, 512] × [0, 512] with the actor natives registered,
// and "Walker" actors (an Engine.Actor subclass) whose script runs assembled code. A loop body's Note(x)
// adds x's name to `noted` ("None" for none) and then runs `onNote`.
class ActorNativesWorld : public CollisionWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Walker in the world's actor list at `at`, filed in the collision hash, with the bool properties
    // given set.
    UObject* walker(Vector at, float radius = 10, float height = 10, std::vector<uint64_t> setFlags = {});
    // The same for an actor of another class.
    UObject* actorOf(UClass* cls, Vector at, float radius = 10, float height = 10,
                     std::vector<uint64_t> setFlags = {});

    // Runs the code on the actor as its own function's body, to the end.
    void runOn(UObject* actor, const Bytecode& code);
    // Calls the registered native on the actor with the assembled parameters; its result storage as a
    // 64-bit word (0xDEADBEEFDEADBEEF when it wrote none), its low word (a 32-bit result) or the object.
    uint64_t callNative(UObject* actor, int32_t number, const Bytecode& parameters);
    uint32_t callWord(UObject* actor, int32_t number, const Bytecode& parameters);
    UObject* callObject(UObject* actor, int32_t number, const Bytecode& parameters);
    // The native registered by name, under its lower-case "class.function" key.
    uint64_t callNamed(UObject* actor, const std::string& key, const Bytecode& parameters);
    // The same with the result written to `result` (a string result needs a string).
    void callNamedInto(UObject* actor, const std::string& key, const Bytecode& parameters, void* result);
    void callNativeInto(UObject* actor, int32_t number, const Bytecode& parameters, void* result);

    // `foreach <native>(args) <body>`, the body noting Target unless given.
    Bytecode loop(uint16_t native, std::initializer_list<Bytecode> arguments,
                  const Bytecode& body = Bytecode());
    // The instance variable of Engine.Actor (or Engine.Pawn) by name, as an expression.
    static Bytecode var(std::string_view name);
    // Note(expression).
    static Bytecode note(const Bytecode& value);

    // The names noted since the last call, joined by blanks.
    std::string takeNoted();

    UClass* walkerClass = nullptr;
    std::vector<std::string> noted;
    std::function<void()> onNote;

private:
    uint64_t call(UObject* actor, NativeFunction native, const Bytecode& parameters);
    void callInto(UObject* actor, NativeFunction native, const Bytecode& parameters, void* result);

    UFunction* scratch_ = nullptr;
};

} // namespace hv::test
