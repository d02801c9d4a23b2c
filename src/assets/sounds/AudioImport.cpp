// AUDIO IMPORT: a .wav or .mp3 file stored byte for byte as a sound of the package.
#include "assets/AssetFiles.h"
#include "assets/AssetHandler.h"
#include "assets/CasePath.h"
#include "assets/CommandParams.h"
#include "assets/sounds/SoundAssets.h"

#include "core/AsciiCase.h"
#include "core/ObjectFlags.h"
#include "core/UObject.h"
#include "package/EngineClass.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectNameIndex.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/USound.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace hv::compiler {

namespace {

// The stored byte count is a signed 32-bit number.
constexpr uint64_t largestSound = std::numeric_limits<int32_t>::max();

// The name index only supplies candidate positions, so each slot is checked again for being
// filled, alive, of that name and outer, and of exactly the class Package. Another kind of object
// that shares the group's name is passed over.
UObject* findGroup(UObject* outer, Name name) {
    const UClass* packageClass = intrinsicClass(Name("Package"));
    for (uint32_t position : objectsNamed(name)) {
        UObject* object = allObjects().at(position);
        if (object && !object->pendingKill && object->name == name && object->outer == outer &&
            object->objectClass == packageClass)
            return object;
    }
    return nullptr;
}

// The class of the sounds the command makes and finds: Engine's Sound once Engine is loaded (so that a
// sound read back from a package is of the same class), the intrinsic one before.
UClass* soundClass() {
    return findEngineClass("Sound");
}

// Importing over an existing sound fills the same object again, so whatever refers to it stays
// valid. A new object is made only when no live one has this name and outer.
USound* soundToFill(UObject* outer, Name name) {
    UObject* found = findSound(outer, name);
    if (!found)
        found = newObject(soundClass(), outer, name, ObjectFlags::Asset);
    // The fields filled by the import exist only on USound, so an object of another C++ type stops
    // the import here instead of being written through a wrong pointer.
    auto* sound = dynamic_cast<USound*>(found);
    if (!sound)
        throw std::runtime_error("sound " + found->pathName() + " has no sound data");
    return sound;
}

} // namespace

UObject* findSound(UObject* outer, Name name) {
    // The class is asked for on each call because the answer changes once Engine is loaded. The
    // pointers are compared directly, so an object of a subclass does not match.
    const UClass* exactClass = soundClass();
    for (uint32_t position : objectsNamed(name)) {
        UObject* object = allObjects().at(position);
        if (object && !object->pendingKill && object->name == name && object->outer == outer &&
            object->objectClass == exactClass)
            return object;
    }
    return nullptr;
}

// The result tells whether the line is this command, not whether it can be carried out. Callers
// must look at `out` as well: without FILE= the file stays empty and the outer null.
bool parseAudioImport(const AssetCommandContext& context, std::string_view line, AudioImport& out,
                      bool createGroups) {
    std::string_view cursor = line;
    if (!takeCommandWord(cursor, "AUDIO") || !takeCommandWord(cursor, "IMPORT"))
        return false;
    if (!parseStringParam(cursor, "FILE=", out.file)) {
        context.message("Warning: Bad AUDIO IMPORT, missing FILE=");
        return true;
    }
    out.outer = context.package;
    std::string value;
    if (parseStringParam(cursor, "PACKAGE=", value))
        out.outer = findOrCreatePackage(Name(value));
    // GROUP=None, in any case, means the same as no group: the sound stays directly in the
    // package.
    if (parseStringParam(cursor, "GROUP=", value) && !equalsIgnoreCase(value, "None")) {
        UObject* group = findGroup(out.outer, Name(value));
        // With createGroups off, an unknown group leaves the outer null, which exportAudioCommand
        // takes as "no such sound".
        if (!group && createGroups)
            group = newObject(intrinsicClass(Name("Package")), out.outer, Name(value), ObjectFlags::Default);
        out.outer = group;
    }
    if (parseStringParam(cursor, "NAME=", value)) {
        out.name = Name(value);
    } else {
        // The slashes are changed in a copy, so out.file keeps the spelling of the line. Without
        // NAME=, a FILE= of Sounds\Door\Open.wav names the sound Open.
        std::string file = out.file;
        std::replace(file.begin(), file.end(), '\\', '/');
        out.name = Name(fileStem(file));
    }
    return true;
}

bool importAudioCommand(const AssetCommandContext& context, const std::string& line) {
    AudioImport import;
    if (!parseAudioImport(context, line, import, true))
        return false;
    // The missing FILE= has already been warned about, and the line still counts as handled.
    if (import.file.empty())
        return true;
    std::string file = import.file;
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::filesystem::path resolved = resolvePathIgnoringCase(context.baseDirectory, file);
    // The upper-cased extension serves both for the checks below and as the sound's stored format
    // name: door.wav gives WAV.
    std::string format(fileExtension(resolved.string()));
    std::transform(format.begin(), format.end(), format.begin(), upperAscii);

    if (format == "QFX") {
        context.message("Warning: Invalid old-format sound " + import.name.str());
        return true;
    }
    if (format != "WAV" && format != "MP3") {
        context.message("Warning: Unrecognized sound format '" + format + "' in " + import.name.str());
        return true;
    }
    // The file is read before soundToFill runs, so a failed read neither creates a sound nor
    // disturbs the data of an existing one. An empty result gets the same warning whatever the
    // cause.
    std::optional<std::string> bytes = readAssetFile(resolved, largestSound);
    if (!bytes) {
        context.message("Warning: Can't find file '" + import.file + "' for import");
        return true;
    }
    USound* sound = soundToFill(import.outer, import.name);
    sound->format = Name(format);
    sound->data.assign(bytes->begin(), bytes->end());
    ++sound->dataGeneration; // a sound already decoded is decoded again
    return true;
}

} // namespace hv::compiler
