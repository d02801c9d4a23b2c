// Runs an asset command line on a file of arbitrary bytes: the first line of the input is the command,
// the rest the bytes of the file its FILE= names, written under a fresh base directory (lines whose file
// is absolute or climbs out with ".." are skipped, as are lines of other commands). The sounds and texts
// the line made are then written as native data and read back: a sound must come back with its format
// and bytes, a text as a string that writes the same bytes again. File-system errors are accepted
// answers; a crash, leak, hang or a different read-back is a fault.
#include "FreshRuntime.h"
#include "SyntheticClass.h"
#include "TryCall.h"

#include "assets/AssetHandler.h"
#include "assets/CommandParams.h"
#include "core/UClass.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"
#include "package/PackageReader.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UExtString.h"
#include "package/resources/USound.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using hv::fuzz::makePackage;
using hv::fuzz::makeClass;

namespace fs = std::filesystem;

// Core.Object, Engine.Sound and Extension.ExtString with its Text, as the game data has them.
struct AssetClasses {
    AssetClasses() {
        hv::registerEngineResources();
        auto* object = makeClass("Object", makePackage("Core"), nullptr);
        hv::objectSystem().cachedObjectClass = object;
        object->bind();
        makeClass("Sound", makePackage("Engine"), object)->bind();
        hv::UClass* text = makeClass("ExtString", makePackage("Extension"), object);
        hv::fuzz::add(text, hv::PropertyKind::Str, "Text");
        text->bind();
    }
};

// A fresh directory for one input, removed with what the input wrote.
class BaseDirectory {
public:
    BaseDirectory() {
        std::string pattern = (fs::temp_directory_path() / "hv-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~BaseDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool isImportLine(std::string_view line) {
    for (std::string_view first : {"AUDIO", "HALVANTEXT", "ALLHALVANTEXT"}) {
        std::string_view cursor = line;
        if (hv::compiler::takeCommandWord(cursor, first) && hv::compiler::takeCommandWord(cursor, "IMPORT"))
            return true;
    }
    return false;
}

// The file the line names below the base: empty when it names none, nothing when it would lie outside.
std::optional<fs::path> fileInBase(std::string_view line) {
    std::string file;
    if (!hv::compiler::parseStringParam(line, "FILE=", file))
        return fs::path();
    std::replace(file.begin(), file.end(), '\\', '/');
    const fs::path path(file);
    if (path.is_absolute() || path.has_root_name())
        return std::nullopt;
    for (const fs::path& component : path)
        if (component == "..")
            return std::nullopt;
    return path;
}

void checkSound(hv::USound& sound) {
    hv::PackageWriter writer(hv::Name("Fuzz"));
    hv::Writer out;
    if (!hv::compiler::dispatchNativeData(writer, &sound, out))
        std::abort();
    hv::PackageReader reader(out.bytes().data(), out.bytes().size());
    if (reader.readCompactIndex() != writer.nameIndex(sound.format))
        std::abort();
    reader.readU32(); // the end offset, laid out only when a package file is written
    std::vector<uint8_t> bytes(reader.readArrayCount(1));
    reader.readBytes(bytes.data(), bytes.size());
    if (bytes != sound.data || reader.tell() != out.bytes().size())
        std::abort();
}

void checkText(hv::UObject* text) {
    hv::PackageWriter writer(hv::Name("Fuzz"));
    hv::Writer out;
    if (!hv::compiler::dispatchNativeData(writer, text, out))
        std::abort();
    hv::PackageReader reader(out.bytes().data(), out.bytes().size());
    hv::Writer again;
    again.writeString(reader.readString());
    if (reader.tell() != out.bytes().size() || again.bytes() != out.bytes())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hv::fuzz::FreshRuntime<AssetClasses> runtime;
    hv::fuzz::FreshRuntime<AssetClasses>::Input input(runtime);
    input.state();

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\n');
    const std::string line(bytes.substr(0, split));
    const std::string_view content =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    if (!isImportLine(line))
        return 0;
    const std::optional<fs::path> file = fileInBase(line);
    if (!file)
        return 0;

    BaseDirectory base;
    if (file->has_filename()) {
        std::error_code ignored;
        fs::create_directories((base.path() / *file).parent_path(), ignored);
        std::ofstream(base.path() / *file, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    hv::UObject* package = hv::findOrCreatePackage(hv::Name("Fuzz"));
    std::vector<std::string> messages;
    hv::fuzz::tryCall([&] { (void)hv::compiler::runAssetCommand(package, base.path(), line, messages); });

    const std::vector<hv::UObject*>& objects = hv::allObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        hv::UObject* object = objects[i];
        if (auto* sound = dynamic_cast<hv::USound*>(object))
            checkSound(*sound);
        else if (dynamic_cast<hv::extension::UExtString*>(object))
            checkText(object);
    }
    return 0;
}
