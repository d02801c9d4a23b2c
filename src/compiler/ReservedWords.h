#pragma once

#include "core/Name.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace hv {
class UClass;
class UObject;
class UProperty;
} // namespace hv

namespace hv::compiler {

// Positions in the keyword table; the parsers compare a token's Name with the entry at the position.
enum class Keyword : uint8_t {
    Vect, Rot, True, False, ArrayCount, EnumCount, Default, Static, Global, Super,
    Spawn, Class, Outer, Byte, Int, Bool, Float, Name, String, Struct,
    Vector, Rotator, Self, New, Expands, Extends, Const, Var, Local, Config,
    GlobalConfig, Localized, Travel, Private, EditConst, Input, Transient, Intrinsic, Native, Out,
    Export, Skip, Coerce, Optional, Enum, Array, Map, Within, NoExport, NativeReplication,
    PerObjectConfig, NoUserCreate, Abstract, Guid, SafeReplace, Import, Package, From, Function, Operator,
    PreOperator, PostOperator, Final, Latent, Iterator, Singular, Exec, Event, Simulated, State,
    Auto, Ignores, Replication, Reliable, Unreliable, If, Else, Until, While, Do,
    Switch, Case, Return, Break, Continue, For, ForEach, Assert, Goto, Stop,
    None,
};

inline constexpr size_t keywordCount = 91;

// The keyword Names in table order, interned on the first call. Names ignore case, so a keyword matches
// in any letter case.
const std::array<hv::Name, keywordCount>& keywordNames();
hv::Name keyword(Keyword word);

// The display name of a compiler type code ("None" for the codes without a type).
const char* typeName(uint32_t typeCode);

// The class name of the property objects the compiler makes for an engine property kind; "ByteProperty"
// above 13.
std::string_view propertyClassName(uint8_t kind);

// A new registered property of the kind, its class the intrinsic property class of the kind.
UProperty* newProperty(uint8_t kind, UObject* outer, hv::Name name, uint32_t objectFlags);
// A new property of the source's kind and name in `outer`, with object flags 4 and the source's array
// size, property flags and enum, class, meta-class and struct references.
UProperty* cloneProperty(const UProperty& source, UObject* outer);

// The intrinsic class of that name, made on first use.
UClass* classByName(const char* name);

// True when no byte of the text is 128 or more.
bool isAscii(std::string_view text);
// The C library's letter-or-digit test of a byte.
bool isAlnum(char c);

} // namespace hv::compiler
