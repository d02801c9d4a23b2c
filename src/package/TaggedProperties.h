#pragma once

#include <cstdint>

namespace hv {

class Linker;
class PackageReader;
class UClass;
class UObject;
class UStruct;

// Reads one tagged property stream, up to and including its "None", into a property block laid out by
// the class. Every tag carries its size and the reader always moves on by it, so tags that match no
// property, have a type the property does not take, or an index beyond its elements are skipped, and an
// error while one value is read costs only that value: it is reported on standard error as
// "warning: failed reading <property> of <owner> in <package>: <error>", the owner being `owner` (the
// object whose block this is) or, without one, the class. Elements past the owner's block are skipped as
// those past the class's layout are. With no class or no block every tag is skipped.
// Errors in a tag's header, and a size that runs past the end of the data, throw the reader's and the
// linker's std::runtime_error.
void readTaggedProperties(const UClass* cls, uint8_t* block, PackageReader& reader, Linker& linker,
                          const UObject* owner = nullptr);

// Reads one struct value in positional form (members without tags, in collectProperties order, the
// not-stored ones left out) into the value at `value`. Throws std::runtime_error "unsupported binary
// property type" for a member of a kind the form cannot carry.
void readBinaryStruct(const UStruct* structType, uint8_t* value, PackageReader& reader, Linker& linker);

} // namespace hv
