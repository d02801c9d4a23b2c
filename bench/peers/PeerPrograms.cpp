// The script side of the peer comparison: the workloads of the .lua files beside this one, written in
// bytecode as the script compiler lays it out, run from native code and timed.
//
//     hv_peers <workload> [chunks]   prints the workload's CPU time in seconds; `chunks` (default 10)
//                                    shortens the loops for profiling under an instruction counter
//
// A single entry into script code stops at 10,000,000 jumps, so the loops are entered in chunks of a
// million iterations, with the tick counters reset between chunks as the world tick does.

#include "BenchClasses.h"

#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "vm/ScriptCall.h"
#include "vm/VmGlobals.h"
#include "vm/system/SystemNatives.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

namespace {

using namespace hv;
using namespace hv::bench;

// The operator natives the programs use, by number.
constexpr uint8_t intAdd = 146;
constexpr uint8_t intSubtract = 147;
constexpr uint8_t intLess = 150;
constexpr uint8_t intPreIncrement = 163;
constexpr uint8_t floatRemainder = 173;
constexpr uint8_t intToFloat = 0x3F;
constexpr uint8_t floatToInt = 0x44;

constexpr int32_t chunk = 1'000'000;
int32_t iterations = 10 * chunk;

// Bytecode of one function, with forward jump targets filled in later.
class Code {
public:
    explicit Code(UFunction* function) : bytes_(function->code) {}
    Code& op(uint8_t token) {
        bytes_.push_back(token);
        return *this;
    }
    Code& u16(uint16_t value) {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Code& u32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    Code& f32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return u32(bits);
    }
    Code& local(const UProperty* property) {
        pushOperand(bytes_, token::LocalVariable, property);
        return *this;
    }
    Code& call(const UFunction* function) {
        pushOperand(bytes_, token::FinalFunction, function);
        return *this;
    }
    Code& end() { return op(token::EndOfParameters); }
    uint16_t here() const { return static_cast<uint16_t>(bytes_.size()); }
    size_t hole() {
        u16(0);
        return bytes_.size() - 2;
    }
    void patch(size_t at, uint16_t value) {
        bytes_[at] = static_cast<uint8_t>(value);
        bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
    }

private:
    std::vector<uint8_t>& bytes_;
};

// A function of the class; its properties are added with `add`, in declaration order.
struct Function {
    UFunction* function;
    UField* last = nullptr;

    Function(UClass* cls, UField*& lastMember, std::string_view name, uint16_t nativeIndex = 0) {
        function = registered(new UFunction, name, cls);
        if (nativeIndex) {
            function->functionFlags = FunctionFlags::Native;
            function->nativeIndex = nativeIndex;
        }
        (lastMember ? lastMember->next : cls->children) = function;
        lastMember = function;
    }
    UProperty* parameter(PropertyKind kind, std::string_view name) {
        return addProperty(function, last, kind, name, PropertyFlags::Parameter);
    }
    UProperty* returns(PropertyKind kind) {
        return addProperty(function, last, kind, "ReturnValue",
                           PropertyFlags::Parameter | PropertyFlags::ReturnValue);
    }
    UProperty* local(PropertyKind kind, std::string_view name) {
        return addProperty(function, last, kind, name, 0);
    }
};

struct Programs {
    UObject* object = nullptr;

    Programs() {
        registerSystemNatives();
        UObject* package = registered(new UObject, "Peers", nullptr);
        auto* cls = registered(new UClass, "Peers", package);
        UField* last = nullptr;
        declareNative(cls, last, intAdd, PropertyKind::Int, PropertyKind::Int, PropertyKind::Int);
        declareNative(cls, last, intSubtract, PropertyKind::Int, PropertyKind::Int, PropertyKind::Int);
        declareNative(cls, last, intLess, PropertyKind::Bool, PropertyKind::Int, PropertyKind::Int);
        declareNative(cls, last, floatRemainder, PropertyKind::Float, PropertyKind::Float, PropertyKind::Float);
        {
            Function increment(cls, last, "PreIncrement", intPreIncrement);
            UProperty* a = increment.parameter(PropertyKind::Int, "A");
            a->propertyFlags |= PropertyFlags::OutParameter;
            increment.returns(PropertyKind::Int);
        }
        buildAdd(cls, last);
        buildLoop(cls, last);
        buildBare(cls, last);
        buildOne(cls, last);
        buildCalls(cls, last);
        buildFib(cls, last);
        cls->bind();
        object = registered(new UObject, "Peers0", package);
        object->objectClass = cls;
    }

    static void declareNative(UClass* cls, UField*& last, uint8_t index, PropertyKind result, PropertyKind a,
                              PropertyKind b) {
        Function native(cls, last, "Operator" + std::to_string(index), index);
        native.parameter(a, "A");
        native.parameter(b, "B");
        native.returns(result);
    }

    UFunction* add = nullptr;
    UFunction* one = nullptr;
    UFunction* fib = nullptr;

    // function int Add(int A, int B) { return A + B; }
    void buildAdd(UClass* cls, UField*& last) {
        Function f(cls, last, "Add");
        UProperty* a = f.parameter(PropertyKind::Int, "A");
        UProperty* b = f.parameter(PropertyKind::Int, "B");
        f.returns(PropertyKind::Int);
        Code(f.function).op(token::Return).op(intAdd).local(a).local(b).end();
        add = f.function;
    }

    // function int One(int X) { return X + 1; }
    void buildOne(UClass* cls, UField*& last) {
        Function f(cls, last, "One");
        UProperty* x = f.parameter(PropertyKind::Int, "X");
        f.returns(PropertyKind::Int);
        Code(f.function).op(token::Return).op(intAdd).local(x).op(token::IntOne).end();
        one = f.function;
    }

    // function int Fib(int N) { if (N < 2) return N; return Fib(N - 1) + Fib(N - 2); }
    void buildFib(UClass* cls, UField*& last) {
        Function f(cls, last, "Fib");
        UProperty* n = f.parameter(PropertyKind::Int, "N");
        f.returns(PropertyKind::Int);
        fib = f.function;
        Code code(fib);
        code.op(token::JumpIfNot);
        const size_t recurse = code.hole();
        code.op(intLess).local(n).op(token::IntConstantByte).op(2).end();
        code.op(token::Return).local(n);
        code.patch(recurse, code.here());
        code.op(token::Return).op(intAdd);
        code.call(fib).op(intSubtract).local(n).op(token::IntOne).end().end();
        code.call(fib).op(intSubtract).local(n).op(token::IntConstantByte).op(2).end().end();
        code.end();
    }

    // A loop `for (I = From; I < To; ++I) <body>`, then `return S`.
    template <class Body>
    static void loop(UFunction* function, UProperty* i, UProperty* from, UProperty* to, UProperty* s, Body body) {
        Code code(function);
        code.op(token::Let).local(i).local(from);
        const uint16_t top = code.here();
        code.op(token::JumpIfNot);
        const size_t exit = code.hole();
        code.op(intLess).local(i).local(to).end();
        body(code);
        code.op(intPreIncrement).local(i).end();
        code.op(token::Jump).u16(top);
        code.patch(exit, code.here());
        code.op(token::Return);
        if (s)
            code.local(s);
        else
            code.op(token::Nothing);
    }

    // function int Loop(int From, int To, int S) { for (I = From; I < To; ++I) S = Add(S, I % 7); return S; }
    void buildLoop(UClass* cls, UField*& last) {
        Function f(cls, last, "Loop");
        UProperty* from = f.parameter(PropertyKind::Int, "From");
        UProperty* to = f.parameter(PropertyKind::Int, "To");
        UProperty* s = f.parameter(PropertyKind::Int, "S");
        f.returns(PropertyKind::Int);
        UProperty* i = f.local(PropertyKind::Int, "I");
        loop(f.function, i, from, to, s, [&](Code& code) {
            code.op(token::Let).local(s).call(add).local(s);
            code.op(floatToInt).op(floatRemainder).op(intToFloat).local(i);
            code.op(token::FloatConstant).f32(7.0f).end();
            code.end();
        });
    }

    // function Bare(int From, int To) { for (I = From; I < To; ++I) {} }
    void buildBare(UClass* cls, UField*& last) {
        Function f(cls, last, "Bare");
        UProperty* from = f.parameter(PropertyKind::Int, "From");
        UProperty* to = f.parameter(PropertyKind::Int, "To");
        UProperty* i = f.local(PropertyKind::Int, "I");
        loop(f.function, i, from, to, nullptr, [](Code&) {});
    }

    // function int Calls(int From, int To, int S) { for (I = From; I < To; ++I) S = One(S); return S; }
    void buildCalls(UClass* cls, UField*& last) {
        Function f(cls, last, "Calls");
        UProperty* from = f.parameter(PropertyKind::Int, "From");
        UProperty* to = f.parameter(PropertyKind::Int, "To");
        UProperty* s = f.parameter(PropertyKind::Int, "S");
        f.returns(PropertyKind::Int);
        UProperty* i = f.local(PropertyKind::Int, "I");
        loop(f.function, i, from, to, s, [&](Code& code) { code.op(token::Let).local(s).call(one).local(s).end(); });
    }

    // Runs the named loop function over `iterations`, a chunk per entry; returns the last S.
    int32_t chunked(const char* name) {
        int32_t s = 0;
        for (int32_t from = 0; from < iterations; from += chunk) {
            vm::resetTickCounters();
            vm::ScriptCall call;
            call.prepareEvent(object, Name(name));
            call.pushInt(from).pushInt(from + chunk).pushInt(s);
            call.invoke();
            if (const void* value = call.returnValue())
                std::memcpy(&s, value, sizeof s);
        }
        return s;
    }

    int32_t fibonacci(int32_t n) {
        vm::resetTickCounters();
        vm::ScriptCall call;
        call.prepareFunction(object, fib);
        call.pushInt(n);
        call.invoke();
        int32_t value = 0;
        std::memcpy(&value, call.returnValue(), sizeof value);
        return value;
    }
};

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    const std::string workload = argc > 1 ? argv[1] : "";
    if (argc > 2)
        iterations = std::clamp(std::atoi(argv[2]), 1, 10) * chunk;
    Programs programs;
    const double start = cpuSeconds();
    int64_t check = 0;
    if (workload == "loop")
        check = programs.chunked("Loop");
    else if (workload == "bare")
        check = programs.chunked("Bare");
    else if (workload == "calls")
        check = programs.chunked("Calls");
    else if (workload == "fib")
        check = programs.fibonacci(30);
    else {
        std::fprintf(stderr, "usage: hv_peers loop|bare|calls|fib\n");
        return 2;
    }
    const double seconds = cpuSeconds() - start;
    std::printf("%.6f %lld\n", seconds, static_cast<long long>(check));
    return 0;
}
