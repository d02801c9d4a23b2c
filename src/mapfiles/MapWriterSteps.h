#pragma once

// The stages of a map save: the exports chosen by a walk from the level, then the rules and the native
// data the package writer is given.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <unordered_set>

namespace hv {
class PackageWriter;
class UClass;
class ULevel;
class UObject;
class Writer;
} // namespace hv

namespace hv::compiler {
struct AssetHandler;
}

namespace hv::mapwriter {

// Chooses the exports: what is admitted is loaded, added to the writer and queued; the walk takes the
// queue in order and admits what each object reaches.
class MapExports {
public:
    MapExports(PackageWriter& writer, ULevel& level);

    // The level, then the exports of the file the level was loaded from, in table order; then the load
    // queue is flushed. Throws what a malformed previous file throws.
    void seed();
    // Breadth first until the queue is empty.
    void walk();

    void admit(UObject* object);

private:
    void admitReferences(UObject* object);

    PackageWriter& writer_;
    ULevel& level_;
    UObject* package_;
    UClass* actorClass_;
    std::unordered_set<const UObject*> liveActors_;
    std::deque<UObject*> queue_;
};

// Whether a reference to an object that is not an export may be stored as an import: anything outside
// the map's package, made in memory or loaded from a file.
bool mayImport(const UObject* package, const UObject* object);

// The object flags stored for an export of the map.
uint32_t mapExportFlags(const ULevel& level, const UObject& object);

// An export's native data: the level's, model's and polygon list's own; the stored form of a reflection
// object or script text; else the first handler that writes it; else a primitive's bounds. Throws for an
// asset no handler writes, naming `stem`.
void writeMapObjectData(std::span<const compiler::AssetHandler> handlers, const std::string& stem,
                        PackageWriter& writer, UObject* object, Writer& out);

} // namespace hv::mapwriter
