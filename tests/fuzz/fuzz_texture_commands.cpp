// Runs the input's lines as texture commands (TEXTURE IMPORT and TEXTURE NEW, at most 32 lines) against a
// package of a fresh runtime, over fixed image files in a base directory of their own, then the step after
// the commands. Afterwards every live texture must hold a mip 0 of its bits' size and a live palette of at
// least 256 colours or none, and no record may be left pending. Lines
// whose file is absolute or climbs out with ".." are skipped. A crash, leak, hang or broken texture is a
// fault.
#include "FreshRuntime.h"
#include "SyntheticClass.h"
#include "TryCall.h"

#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ScriptPropertyRead.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using hv::PropertyKind;
using hv::fuzz::add;
using hv::fuzz::makeClass;
using hv::fuzz::makePackage;

namespace fs = std::filesystem;

// The bound counts lines, not commands, so blank and skipped lines use it up too, and an input
// made of newlines alone ends after 32 rounds.
constexpr size_t maxLines = 32;

// The texture classes with the properties the commands write, as the game's script packages have them.
struct TextureClasses {
    // Each class is bound after its parent and after its own properties are added: Object,
    // Texture, FractalTexture, then the classes below that. Keep this order when adding a
    // property, so that it is in place before its class and the subclasses are bound.
    TextureClasses() {
        hv::registerEngineResources();
        auto* object = makeClass("Object", makePackage("Core"), nullptr);
        hv::objectSystem().cachedObjectClass = object;
        add(object, PropertyKind::Str, "Comment"); // a value that owns memory, carried by the defaults step
        object->bind();
        hv::UObject* engine = makePackage("Engine");
        hv::UClass* texture = makeClass("Texture", engine, object);
        hv::UStruct* colour = hv::fuzz::makeStruct(texture, "Color");
        for (const char* channel : {"R", "G", "B", "A"})
            add(colour, PropertyKind::Byte, channel);
        for (const char* name : {"MipZero", "MaxColor"})
            add(texture, PropertyKind::Struct, name)->structType = colour;
        for (const char* name : {"Palette", "DetailTexture", "MacroTexture", "AnimNext"})
            add(texture, PropertyKind::Object, name);
        for (const char* name : {"USize", "VSize", "UClamp", "VClamp"})
            add(texture, PropertyKind::Int, name);
        add(texture, PropertyKind::Int, "InternalTime")->arrayDim = 2;
        for (const char* name : {"UBits", "VBits", "LODSet"})
            add(texture, PropertyKind::Byte, name);
        for (const char* name :
             {"Diffuse", "Specular", "DrawScale", "Friction", "MipMult", "Alpha", "Accumulator"})
            add(texture, PropertyKind::Float, name);
        for (const char* name : {"bHidden", "bInvisible", "bMasked", "bTwoSided", "bRealtime", "bParametric"})
            add(texture, PropertyKind::Bool, name);
        texture->bind();
        hv::UObject* fire = makePackage("Fire");
        hv::UClass* fractal = makeClass("FractalTexture", fire, texture);
        add(fractal, PropertyKind::Int, "UMask");
        add(fractal, PropertyKind::Int, "VMask");
        fractal->bind();
        hv::UClass* fireTexture = makeClass("FireTexture", fire, fractal);
        add(fireTexture, PropertyKind::Byte, "RenderHeat");
        add(fireTexture, PropertyKind::Int, "SparksLimit");
        fireTexture->bind();
        makeClass("IceTexture", fire, fractal)->bind();
        hv::UClass* water = makeClass("WaterTexture", fire, fractal);
        water->bind();
        makeClass("WaveTexture", fire, water)->bind();
        // The files outlive this object: the first call of images() writes them, and later
        // constructions point the game directory at the same ones.
        hv::objectSystem().gameDirectory = images().path;
    }

    // The image files, written once for the whole run and removed at its end.
    struct Images {
        // mkdtemp replaces the six X's in the string itself, so the pattern has to be writable and
        // the path is taken from it after the call.
        Images() {
            std::string pattern = (fs::temp_directory_path() / "hv-fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                std::abort();
            path = pattern;
            write("a.pcx", hv::compiler::encodePcx(image(2, 2)));
            write("Textures/Wide.bmp", hv::compiler::encodeBmp(image(64, 4)));
            write("Water_A00.pcx", hv::compiler::encodePcx(image(8, 8)));
            // This begins with the BMP signature but has no valid header after it, so a command
            // naming it reaches the handling of a damaged image.
            write("bad.bmp", "BM not an image");
        }
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor. An abort skips static destruction, so a run that ends in one leaves the
        // directory behind.
        ~Images() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        // Creating the parent matters for names with a folder, such as Textures/Wide.bmp. The
        // temporary stream closes at the end of its statement, so the file is complete on return.
        void write(const std::string& name, const std::string& bytes) const {
            fs::create_directories((path / name).parent_path());
            std::ofstream(path / name, std::ios::binary) << bytes;
        }
        static hv::compiler::Image image(uint32_t width, uint32_t height) {
            hv::compiler::Image made;
            made.width = width;
            made.height = height;
            // Pixel values wrap at 256: pixel 7 gets 259 - 256 = 3. As 37 is odd, the 256 pixels
            // of the 64 by 4 image use each palette index once.
            for (uint32_t i = 0; i < width * height; ++i)
                made.pixels.push_back(uint8_t(i * 37));
            // The product wraps at 32 bits from entry 254 on, and the odd factor keeps the 256
            // entries distinct.
            for (uint32_t i = 0; i < 256; ++i)
                made.palette[i] = i * 0x01030507u;
            return made;
        }
        fs::path path;
    };

    static const Images& images() {
        static const Images made;
        return made;
    }
};

// A line without FILE= names no path and passes. Backslashes become slashes first, because on
// POSIX "..\a.pcx" would be a single component and slip past the test for "..". Whole components
// are compared: "a..b.pcx" passes, while "Textures/../a.pcx" is refused although it would end up
// inside the base.
bool staysInBase(std::string_view line) {
    std::string file;
    if (!hv::compiler::parseStringParam(line, "FILE=", file))
        return true;
    std::replace(file.begin(), file.end(), '\\', '/');
    const fs::path path(file);
    return !path.is_absolute() && !path.has_root_name() &&
           std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// The sizes are powers of two given by their exponents: UBits 6 and VBits 2 require a mip 0 of 64
// by 4 with 256 bytes of data. The mask keeps the low byte of the word, as both are byte
// properties.
void checkTexture(hv::UTexture& texture) {
    const int32_t uBits = hv::scriptPropertyWord(texture, hv::Name("UBits")) & 0xFF;
    const int32_t vBits = hv::scriptPropertyWord(texture, hv::Name("VBits")) & 0xFF;
    // The empty test must come first, since the others index mip 0. The product is taken in size_t
    // so that it cannot wrap at 32 bits.
    if (texture.mips.empty() || texture.mips[0].uSize != 1u << uBits ||
        texture.mips[0].vSize != 1u << vBits ||
        texture.mips[0].data.size() != size_t(texture.mips[0].uSize) * texture.mips[0].vSize)
        std::abort();
    const hv::UObject* palette = hv::scriptPropertyObject(texture, hv::Name("Palette"));
    // A null palette is accepted. A killed one aborts before its colours are looked at.
    if (palette && (palette->pendingKill || hv::compiler::texturePalette(&texture)->colors.size() < 256))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hv::fuzz::FreshRuntime<TextureClasses> runtime;
    hv::fuzz::FreshRuntime<TextureClasses>::Input input(runtime);
    input.state();

    hv::UObject* package = hv::findOrCreatePackage(hv::Name("Fuzz"));
    std::vector<std::string> messages;
    // The callback holds a reference to messages, which therefore has to be declared before the
    // context and outlive it.
    const hv::compiler::AssetCommandContext context{
        package, TextureClasses::images().path, [&](const std::string& text) { messages.push_back(text); }};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t count = 0; !text.empty() && count < maxLines; ++count) {
        const size_t end = text.find('\n');
        const std::string line(text.substr(0, end));
        // Without a newline the rest of the text is the last line. That case needs its own branch,
        // because npos + 1 is 0 and would start the same text again.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Each line has its own tryCall, so a command that throws does not keep the following
        // lines from running.
        if (staysInBase(line))
            hv::fuzz::tryCall([&] { (void)hv::compiler::runTextureCommand(context, line); });
    }
    // This runs once after the last line, even when all were skipped, and outside tryCall, so an
    // exception from it ends the run as a fault. The checks below describe the state it leaves.
    hv::compiler::afterTextureCommands(context);

    if (!hv::compiler::pendingTextureRecords().empty())
        std::abort();
    const std::vector<hv::UObject*>& objects = hv::allObjects();
    // Killed textures are passed over, and so is a class's default object, which is no imported
    // texture and would abort in checkTexture if it had no mips.
    for (size_t i = 0; i < objects.size(); ++i)
        if (auto* texture = dynamic_cast<hv::UTexture*>(objects[i]);
            texture && !texture->pendingKill && texture != texture->objectClass->defaultObject.get())
            checkTexture(*texture);
    return 0;
}
