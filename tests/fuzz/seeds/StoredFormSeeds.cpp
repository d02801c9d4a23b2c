// Seeds of fuzz_stored_forms: a byte choosing the record's class, then the record. References resolve
// through the entry point's package: names None, Base, Colors, Health, Text, System; exports the class
// Base, the enum Colors, the int property Health and the text buffer Text.
#include "Seeds.h"
#include "StoredCode.h"

#include "core/PropertyKind.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "support/PackageBytes.h"

namespace hv::fuzz::seeds {

namespace {

using hv::test::Bytecode;
using hv::test::PackageBytes;

namespace name {
constexpr int32_t Base = 1;
constexpr int32_t Colors = 2;
constexpr int32_t Health = 3;
constexpr int32_t System = 5;
} // namespace name

namespace object {
constexpr int32_t Base = 1;
constexpr int32_t Health = 3;
constexpr int32_t Text = 4;
} // namespace object

// The entry point's first byte: 4 + kind picks a property of that kind; any other value picks a record
// by its remainder modulo 8.
enum Record : uint8_t { Enum = 2, TextBuffer = 3, Function = 5, Class = 7 };

uint8_t propertyChoice(PropertyKind kind) {
    return static_cast<uint8_t>(4 + static_cast<int>(kind));
}

// The smallest first byte with the record's remainder that no property takes.
uint8_t recordChoice(Record kind) {
    int choice = kind;
    while (choice >= 4 && choice < 4 + propertyKindCount)
        choice += 8;
    return static_cast<uint8_t>(choice);
}

PackageBytes record(uint8_t choice) {
    PackageBytes out;
    out.u8(choice);
    return out;
}

PackageBytes record(Record kind) {
    return record(recordChoice(kind));
}

// A struct's fields up to its code: super field, next, script text, children, declared name, line,
// text position, the code's size in memory and the code.
void structFields(PackageBytes& out, int32_t superField, const StoredCode& code) {
    out.compact(superField).compact(0).compact(object::Text).compact(object::Health).compact(name::Base);
    out.i32(1).i32(2).u32(code.memorySize()).raw(code.bytes());
}

// A class of super class Base without code: state masks, class flags, a GUID, a dependency on Base, a
// package import, within Base, configuration System, and its defaults setting Health to 42.
std::vector<uint8_t> classRecord() {
    PackageBytes out = record(Class);
    structFields(out, object::Base, StoredCode());
    out.u64(0).u64(0).u16(0xFFFF).u32(0); // probe mask, ignore mask, label table, state flags
    out.u32(4).u32(1).u32(1).u32(1).u32(1);
    out.compact(1).compact(object::Base).u32(0).u32(0);
    out.compact(1).compact(name::System);
    out.compact(object::Base).compact(name::System);
    out.compact(name::Health).u8(0x22).i32(42).compact(0); // int, 4 bytes
    return out.bytes();
}

std::vector<uint8_t> enumRecord() {
    PackageBytes out = record(Enum);
    out.compact(0).compact(0).compact(2).compact(name::Base).compact(name::Colors);
    return out.bytes();
}

std::vector<uint8_t> fixedArrayRecord() {
    PackageBytes out = record(propertyChoice(PropertyKind::FixedArray));
    out.compact(0).compact(0).i32(1).u32(0).compact(0); // fields, one element, no flags or category
    out.compact(object::Health).i32(4);
    return out.bytes();
}

// Code calling Base and returning, then the native index, precedence, flags and replication offset.
std::vector<uint8_t> functionRecord() {
    StoredCode code;
    code.plain(Bytecode().op(token::FinalFunction)).object(object::Base).plain(Bytecode().end());
    code.plain(Bytecode().op(token::Return).nothing());
    PackageBytes out = record(Function);
    structFields(out, 0, code);
    out.u16(1).u8(0).u32(FunctionFlags::Replicated).u16(3);
    return out.bytes();
}

// A replicated two-element reference to Base objects in category System.
std::vector<uint8_t> objectPropertyRecord() {
    PackageBytes out = record(propertyChoice(PropertyKind::Object));
    out.compact(0).compact(0).i32(2).u32(PropertyFlags::Replicated).compact(name::System).u16(7);
    out.compact(object::Base);
    return out.bytes();
}

std::vector<uint8_t> textRecord() {
    PackageBytes out = record(TextBuffer);
    out.u32(0).u32(0).string("abc");
    return out.bytes();
}

} // namespace

std::vector<Seed> storedFormSeeds() {
    return {{"seed-class", classRecord()},
            {"seed-enum", enumRecord()},
            {"seed-fixed-array", fixedArrayRecord()},
            {"seed-function", functionRecord()},
            {"seed-object-property", objectPropertyRecord()},
            {"seed-text", textRecord()}};
}

} // namespace hv::fuzz::seeds
