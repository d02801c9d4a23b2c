// Seeds of fuzz_tagged_properties: tagged property streams for the entry point's class Thing. Its package
// gives every property's name the same index (B is 1, I is 2 and so on) and has the exports Thing (the
// class), AThing (an object of it) and Unrelated (an object of no class).
#include "Seeds.h"

#include "package/TagFormat.h"
#include "support/PackageBytes.h"

namespace hv::fuzz::seeds {

namespace {

using hv::test::PackageBytes;

enum Names : int32_t { B = 1, I, Flag, F, N, S, Arr, O, C, V, Vector, A };
enum Exports : int32_t { Thing = 1, AThing, Unrelated };

// Size codes of the tag's info byte; 5 to 7 are followed by the size in 1, 2 or 4 bytes.
enum SizeCode : uint8_t { Size1 = 0, Size4 = 2, SizeByte = 5, SizeWord = 6, SizeLong = 7 };

uint8_t info(TagType type, SizeCode size, bool highBit = false) {
    return static_cast<uint8_t>(type | size << infoSizeShift | (highBit ? infoHighBit : 0));
}

// A value of the struct Vector in its positional form: F[3], Inner (B, S), N.
PackageBytes vectorValue() {
    PackageBytes value;
    value.f32(1.0f).f32(2.0f).f32(3.0f).u8(7).string("in").compact(N);
    return value;
}

// One tag of every type, an element of Arr in the two-byte index form and a struct value whose inner
// struct and name are read too.
std::vector<uint8_t> everyKind() {
    PackageBytes out;
    out.compact(B).u8(info(ByteTag, Size1)).u8(42);
    out.compact(I).u8(info(IntTag, Size4)).i32(-5);
    out.compact(Flag).u8(info(BoolTag, Size1, true));
    out.compact(F).u8(info(FloatTag, Size4)).f32(1.5f);
    out.compact(N).u8(info(NameTag, Size1)).compact(Vector);
    out.compact(S).u8(info(StringTag, SizeByte)).u8(5).string("abc");
    out.compact(Arr).u8(info(IntTag, Size4, true)).raw({0x81, 0x00}).i32(9); // element 256
    out.compact(O).u8(info(ObjectTag, Size1)).compact(AThing);
    out.compact(C).u8(info(ClassTag, Size1)).compact(Thing);
    PackageBytes vector = vectorValue();
    out.compact(V).u8(info(StructTag, SizeByte)).compact(Vector).u8(static_cast<uint8_t>(vector.size()));
    out.raw(vector.bytes());
    out.compact(0);
    return out.bytes();
}

// Sizes in 2 and 4 bytes and one ignored on a bool, a fixed string cut at its 0, the four-byte index
// form, a struct tag naming no struct property, a reference to an object of the wrong class.
std::vector<uint8_t> sizesAndIndices() {
    PackageBytes out;
    out.compact(S).u8(info(StringTag, SizeWord)).u16(5).string("abc");
    out.compact(S).u8(info(StringTag, SizeLong)).u32(5).string("xyz");
    out.compact(S).u8(info(FixedStringTag, SizeByte)).u8(8).raw({'a', 'b', 'c', 0, 'w', 'x', 'y', 'z'});
    out.compact(Flag).u8(info(BoolTag, SizeByte, true)).u8(9);
    out.compact(Arr).u8(info(IntTag, Size4, true)).raw({0xC0, 0x00, 0x00, 0x05}).i32(1); // element 5
    out.compact(A).u8(info(StructTag, Size4)).compact(0).i32(3);
    out.compact(O).u8(info(ObjectTag, Size1)).compact(Unrelated);
    out.compact(0);
    return out.bytes();
}

// A struct tag whose size is shorter than the struct's positional form: reading the value runs into the
// tags after it, which are still read from where the tag's size ends.
std::vector<uint8_t> structShorterThanItsTag() {
    PackageBytes out;
    out.compact(V).u8(info(StructTag, Size4)).compact(Vector).f32(1.0f);
    out.compact(I).u8(info(IntTag, Size4)).i32(7);
    out.compact(B).u8(info(ByteTag, Size1)).u8(3);
    out.compact(0);
    return out.bytes();
}

} // namespace

std::vector<Seed> taggedPropertySeeds() {
    return {{"seed-every-kind", everyKind()},
            {"seed-sizes-and-indices", sizesAndIndices()},
            {"seed-struct-shorter-than-its-tag", structShorterThanItsTag()}};
}

} // namespace hv::fuzz::seeds
