// Reads arbitrary bytes as the stored record of one core class: the first byte
// picks the class (field, const, enum, text, a property of each kind, struct,
// function, state, class), the rest is the record. References resolve through
// a small package whose exports are a class, an enum, an int property and a
// text buffer. Any exception is an accepted answer; a crash, hang, leak or
// over-read is a fault. Every input starts from a fresh object system.
#include "FreshRuntime.h"

#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/StoredForms.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Names None, Base, Colors, Health, Text, System; four exports without data.
std::vector<uint8_t> packageBytes() {
    const char* names[] = {"None", "Base", "Colors", "Health", "Text", "System"};
    std::vector<uint8_t> out;
    for (uint32_t word : {0x9E2A83C1u, 68u, 1u, 6u, 64u, 4u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 1u, 4u, 6u})
        put32(out, word);
    for (const char* name : names) {
        std::string text(name);
        out.push_back(static_cast<uint8_t>(text.size() + 1));
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
        put32(out, 0x00070010);
    }
    const uint32_t exportOffset = static_cast<uint32_t>(out.size());
    for (uint8_t name = 1; name <= 4; ++name) {
        out.insert(out.end(), {0, 0, 0, 0, 0, 0, name});
        put32(out, 0);
        out.push_back(0);
    }
    for (int i = 0; i < 4; ++i)
        out[24 + i] = static_cast<uint8_t>(exportOffset >> (8 * i));
    for (int i = 0; i < 4; ++i)
        out[32 + i] = static_cast<uint8_t>(exportOffset >> (8 * i));
    return out;
}

template <class T> T* registered(const char* name) {
    auto* object = new T();
    object->name = hv::Name(name);
    hv::registerObject(object);
    return object;
}

// The package the references resolve through, made again after every reset.
struct FuzzPackage {
    FuzzPackage() {
        auto* base = registered<hv::UClass>("Base");
        base->bind();
        auto* health = new hv::UProperty(hv::PropertyKind::Int);
        health->name = hv::Name("Health");
        hv::registerObject(health);
        linker.setExport(1, base);
        linker.setExport(2, registered<hv::UEnum>("Colors"));
        linker.setExport(3, health);
        linker.setExport(4, registered<hv::UTextBuffer>("Text"));
    }

    hv::Linker linker{hv::Name("Fuzz"),
                      std::make_unique<hv::PackageFile>(hv::decodePackageFile("Fuzz.q", packageBytes()))};
};

std::unique_ptr<hv::UObject> makeRecord(uint8_t choice) {
    if (choice >= 4 && choice < 4 + hv::propertyKindCount)
        return std::make_unique<hv::UProperty>(static_cast<hv::PropertyKind>(choice - 4));
    switch (choice % 8) {
    case 0:
        return std::make_unique<hv::UField>();
    case 1:
        return std::make_unique<hv::UConst>();
    case 2:
        return std::make_unique<hv::UEnum>();
    case 3:
        return std::make_unique<hv::UTextBuffer>();
    case 4:
        return std::make_unique<hv::UStruct>();
    case 5:
        return std::make_unique<hv::UFunction>();
    case 6:
        return std::make_unique<hv::UState>();
    default:
        return std::make_unique<hv::UClass>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reset every 100 inputs: the package and the reset cost more than reading one record; the classes the
    // inputs register between resets are bounded by that.
    static hv::fuzz::FreshRuntime<FuzzPackage> runtime(100);
    hv::fuzz::FreshRuntime<FuzzPackage>::Input input(runtime);
    if (size == 0)
        return 0;
    hv::Linker& linker = input.state().linker;
    std::unique_ptr<hv::UObject> object = makeRecord(data[0]);
    object->name = hv::Name("Record");
    hv::PackageReader reader(data + 1, size - 1);
    try {
        hv::readNativeData(*object, reader, linker);
    } catch (const std::exception&) {
    }
    // A class registers its default object: the object system frees both at the reset.
    if (dynamic_cast<hv::UClass*>(object.get()))
        hv::registerObject(object.release());
    return 0;
}
