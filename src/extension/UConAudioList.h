#pragma once

#include "core/UObject.h"

#include <vector>

namespace hv::extension {

// The native part of RidAru.ConAudioList: the speech sounds of one conversation audio package, in id order.
// The list holds the pointers only; the sounds belong to the object system. An entry may be null: a stored
// reference that resolved to nothing keeps its place, so the ids of the later sounds stay right.
class UConAudioList : public UObject {
public:
    // A compact count, then that many object references, appended in order; a count of 0 or below reads
    // nothing more.
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<UObject*> entries;
};

} // namespace hv::extension
