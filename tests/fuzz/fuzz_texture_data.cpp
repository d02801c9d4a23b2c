// Reads arbitrary bytes as the native data of a palette and a fire texture, then decodes every mip level
// that was read. The first byte chooses the package version (bit 0: 62, else 61), "bHasComp" (bit 1),
// "bMasked" (bit 2) and the texture's "Format" (bits 3-4: P8, DXT1, RGBA8, or the second byte). Any
// exception is an accepted answer; a crash, hang, leak, over-read or oversized allocation is a fault.
#include "HandLaidPackage.h"
#include "NothingKept.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/resources/TextureDecode.h"
#include "package/resources/UFireTexture.h"
#include "package/resources/UPalette.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// A texture class with the four script properties the texture code reads, chained and laid out.
hv::UClass* textureClass() {
    static hv::UClass* const cls = [] {
        auto* textureClass = new hv::UClass;
        textureClass->name = hv::Name("FireTexture");
        hv::UField** link = &textureClass->children;
        for (auto [name, kind] :
             {std::pair{"Format", hv::PropertyKind::Byte}, std::pair{"Palette", hv::PropertyKind::Object},
              std::pair{"bMasked", hv::PropertyKind::Bool}, std::pair{"bHasComp", hv::PropertyKind::Bool}}) {
            auto* property = new hv::UProperty(kind);
            property->name = hv::Name(name);
            property->outer = textureClass;
            *link = property;
            link = &property->next;
        }
        textureClass->link();
        return textureClass;
    }();
    return cls;
}

// The package the references resolve through, made once per version: making it interns its names.
std::unique_ptr<hv::Linker> packageOfVersion(uint8_t version) {
    std::vector<uint8_t> packageBytes = hv::fuzz::handLaidPackage({"None"}, 0);
    packageBytes[4] = version;
    return std::make_unique<hv::Linker>(
        hv::Name("Fuzz"), std::make_unique<hv::PackageFile>(hv::decodePackageFile("Fuzz.q", packageBytes)));
}

void setProperty(hv::UObject& object, const char* name, const void* value, size_t size) {
    if (uint8_t* at = object.propertyValue(hv::Name(name)))
        std::memcpy(at, value, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    textureClass();
    static const std::unique_ptr<hv::Linker> linkers[] = {packageOfVersion(61), packageOfVersion(62)};
    hv::fuzz::NothingKept kept;
    const uint8_t flags = data[0];
    static const uint8_t formats[] = {0, 3, 5};
    const uint8_t format = (flags >> 3 & 3) == 3 ? data[1] : formats[flags >> 3 & 3];
    hv::Linker& linker = *linkers[flags & 1];

    hv::PackageReader reader(data + 2, size - 2);
    hv::UPalette palette;
    try {
        palette.serialize(reader, linker);
    } catch (const std::exception&) {
    }

    hv::UFireTexture texture;
    texture.objectClass = textureClass();
    texture.allocatePropertyBlock(texture.objectClass->size);
    const uint32_t hasComp = flags >> 1 & 1;
    const uint32_t masked = flags >> 2 & 1;
    hv::UObject* paletteObject = &palette;
    setProperty(texture, "Format", &format, sizeof format);
    setProperty(texture, "Palette", &paletteObject, sizeof paletteObject);
    setProperty(texture, "bMasked", &masked, sizeof masked);
    setProperty(texture, "bHasComp", &hasComp, sizeof hasComp);
    try {
        texture.serialize(reader, linker);
    } catch (const std::exception&) {
    }
    texture.hasDecodableData();
    for (size_t level = 0; level < texture.mips.size(); ++level) {
        try {
            hv::decodeTextureMip(texture, level);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
