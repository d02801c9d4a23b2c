/*
 * Runs one line of console text. executeConsoleCommand splits off the first word and tries the
 * built-in words, then the words of the running world, the key words, script functions and finally
 * input commands. The first match ends the search, so an earlier word hides a later one of the
 * same name. Requests to the host go through one shared ConsoleHooks, while set and get reach
 * either the ini stores or the properties of script classes.
 */
#include "natives/console/ConsoleCommands.h"

#include "audio/AudioSystem.h"
#include "audio/Voice.h"
#include "core/AsciiCase.h"
#include "core/ConfigStore.h"
#include "core/ObjectConfig.h"
#include "core/IniFile.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "natives/console/ConsoleWords.h"
#include "natives/console/InputBindings.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"
#include "world/saves/SaveDirectories.h"
#include "world/World.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace hv {

using console::readInt;

namespace {

// "<width>x<height>", each number read as by strtol.
bool readResolution(const std::string& text, int& width, int& height) {
    const char* at = text.c_str();
    const char* stop = nullptr;
    // "1024x768" stops at the 'x' and then reads 768, while "1024" and "x768" fail. Signs pass and
    // text after the height is ignored, so the caller checks that both numbers are positive.
    width = readInt(at, &stop);
    if (stop == at || *stop != 'x')
        return false;
    at = stop + 1;
    height = readInt(at, &stop);
    return stop != at;
}

// An angle in rotator units, a non-number counting as 0.
int32_t rotatorUnits(double radians) {
    const double units = radians * 32768.0 / std::numbers::pi;
    // The mask wraps negative angles into 0 to 65535: minus a quarter turn is -16384 and becomes
    // 49152. Converting a NaN or an infinity to an integer would be undefined, hence the test.
    return std::isfinite(units) ? static_cast<int32_t>(units) & 0xFFFF : 0;
}

// The first word picks the target: key bindings, a section of the system ini, or a script class.
// All text after the second word is the value, so it may contain spaces. The result is empty
// unless something is to be reported.
std::string setCommand(const std::string& arguments) {
    std::string afterClass;
    const std::string className = splitFirstWord(arguments, afterClass);
    std::string value;
    const std::string propertyName = splitFirstWord(afterClass, value);
    if (equalsIgnoreCase(className, "Input") || equalsIgnoreCase(className, "InputExt")) {
        // Index 0 means that no such key exists; nothing is changed then, and the result is still
        // empty. Otherwise the live table and the user ini are updated together.
        if (const int key = keyIndex(propertyName); key != 0) {
            inputTables().bindings[static_cast<size_t>(key)] = value;
            ConfigStore::userIni().set("Engine.Input", propertyName, value);
            if (!ConfigStore::userIni().save())
                std::fprintf(stderr, "could not save the key bindings\n");
        }
        return "";
    }
    // What follows "ini:" is the path of an entry whose value names the section to write.
    // "ini:Engine.Engine.AudioDevice" therefore addresses the section of whichever audio device is
    // configured.
    if (className.size() > 4 && equalsIgnoreCase(std::string_view(className).substr(0, 4), "ini:")) {
        const std::string section = iniValueAtPath(std::string_view(className).substr(4));
        if (section.empty())
            return "Unrecognized ini key " + className;
        ConfigStore::systemIni().set(section, propertyName, value);
        if (!ConfigStore::systemIni().save())
            std::fprintf(stderr, "could not save the system settings\n");
        // The key just written may be one of the volumes, so they are read again and take effect
        // at once.
        applyAudioVolumes();
        return "";
    }
    UClass* cls = findClass(className);
    if (!cls)
        return "Unrecognized class " + className;
    UProperty* property = cls->findProperty(Name(propertyName));
    if (!property)
        return "Unrecognized property " + propertyName;
    UObject* defaults = cls->defaultObject.get();
    // Keeps a write inside the object's property block: an offset of 60 with an element of 8 bytes
    // needs a block of at least 68.
    const auto fits = [&](const UObject* object) {
        return object->propertyBlock && property->offset >= 0 &&
               property->offset + property->elementSize() <= object->propertyBlockSize;
    };
    if (defaults && fits(defaults))
        property->importText(defaults->propertyBlock + property->offset, value);
    // Objects that already exist have their own copy of the value, so changing the default alone
    // would not reach them. isA also takes in instances of subclasses.
    for (UObject* object : allObjects()) {
        if (object && object != defaults && !object->pendingKill && object->isA(cls) && fits(object))
            property->importText(object->propertyBlock + property->offset, value);
    }
    // The value is set either way; only the file is behind.
    if (defaults && (property->propertyFlags & (PropertyFlags::Config | PropertyFlags::GlobalConfig)) &&
        !saveObjectConfig(*defaults, cls))
        return "Cannot save the configuration of " + className;
    return "";
}

// Reads a class property from the default object, not from a live instance. In the "ini:" form an
// absent section or key gives an empty text rather than a message.
std::string getCommand(const std::string& arguments) {
    std::string afterClass;
    const std::string className = splitFirstWord(arguments, afterClass);
    std::string ignored;
    const std::string propertyName = splitFirstWord(afterClass, ignored);
    if (className.size() > 4 && equalsIgnoreCase(std::string_view(className).substr(0, 4), "ini:")) {
        const std::string section = iniValueAtPath(std::string_view(className).substr(4));
        return section.empty() ? "" : ConfigStore::systemIni().get(section, propertyName).value_or("");
    }
    UClass* cls = findClass(className);
    UObject* defaults = cls ? cls->defaultObject.get() : nullptr;
    if (!defaults)
        return "Unrecognized class " + className;
    UProperty* property = defaults->objectClass ? defaults->objectClass->findProperty(Name(propertyName)) : nullptr;
    if (!property)
        return "Unrecognized property " + propertyName;
    // The same bounds as fits in setCommand, checked before the block is read.
    if (!defaults->propertyBlock || property->offset < 0 ||
        property->offset + property->elementSize() > defaults->propertyBlockSize)
        return "";
    return property->exportText(defaults->propertyBlock + property->offset);
}

std::string musicStatusText() {
    const audio::MusicStatus status = audio::AudioSystem::instance().musicStatus();
    return "music " + (status.music ? status.music->name.str() : std::string("None")) + " section " +
           std::to_string(status.section) + " order " + std::to_string(status.order) + " row " +
           std::to_string(status.row) + " pending " + std::to_string(status.switchPending ? 1 : 0);
}

std::string soundListText() {
    std::string text;
    for (const audio::VoiceSnapshot& voice : audio::AudioSystem::instance().activeVoices()) {
        char line[512];
        // snprintf cuts the line to what the buffer holds, so a long name shortens the output
        // instead of overrunning it.
        std::snprintf(line, sizeof line, "%s actor %s slot %d ambient %d gain %.2f %.2f\n",
                      voice.source ? voice.source->name.c_str() : "None",
                      voice.actor ? voice.actor->name.c_str() : "None", voice.slot, voice.ambient ? 1 : 0,
                      static_cast<double>(voice.gainLeftF), static_cast<double>(voice.gainRightF));
        text += line;
    }
    return text;
}

// set_binding and setbind: the binding changes for this run only.
void setBindingCommand(const std::string& arguments) {
    std::string value;
    const std::string key = splitFirstWord(arguments, value);
    // An unknown key has index 0 and is ignored without a message.
    if (const int index = keyIndex(key); index != 0) {
        inputTables().bindings[static_cast<size_t>(index)] = value;
        ConfigStore::userIni().set("Engine.Input", key, value);
    }
}

// Calling an empty std::function throws, so a hook that the host has not set is skipped.
template <typename Hook, typename... Arguments> void callHook(const Hook& hook, Arguments... arguments) {
    if (hook)
        hook(arguments...);
}

} // namespace

// long can be wider than int, so the value is clamped rather than cut: where long has 64 bits,
// 3000000000 gives 2147483647. Without digits the result is 0 and end equals text, which is how
// readResolution tells a missing number from a real 0.
int console::readInt(const char* text, const char** end) {
    char* stop = nullptr;
    const long value = std::strtol(text, &stop, 10);
    *end = stop;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float console::readFloat(const char* text, const char** end) {
    char* stop = nullptr;
    const float value = std::strtof(text, &stop);
    *end = stop;
    // strtof accepts "nan" and "inf" and overflows to infinity on input such as 1e99; all of these
    // become 0.
    return std::isfinite(value) ? value : 0.0f;
}

// One instance for the whole process, created on the first call. Commands look it up each time
// they run, so a hook set later applies from the next command.
ConsoleHooks& consoleHooks() {
    static ConsoleHooks hooks;
    return hooks;
}

// Pitch is the angle above the horizontal plane, yaw the angle within it, and roll is always 0.
// The direction (1, 1, 0) gives pitch 0 and yaw 8192. The length does not matter, and a zero
// vector gives all zeros.
Rotator directionToRotator(const Vector& direction) {
    const double x = direction.x, y = direction.y, z = direction.z;
    return Rotator{rotatorUnits(std::atan2(z, std::sqrt(x * x + y * y))), rotatorUnits(std::atan2(y, x)), 0};
}

std::string iniValueAtPath(std::string_view path) {
    // Section names contain dots themselves, so "Engine.Engine.AudioDevice" has to split into
    // "Engine.Engine" and "AudioDevice".
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return "";
    return ConfigStore::systemIni().get(path.substr(0, dot), path.substr(dot + 1)).value_or("");
}

// Works in two steps: AudioDevice names a section, and the volumes are read from that section.
void applyAudioVolumes() {
    const std::string device = ConfigStore::systemIni().get("Engine.Engine", "AudioDevice").value_or("");
    const auto volume = [&](const char* key) {
        const std::optional<std::string> text = ConfigStore::systemIni().get(device, key);
        // Stored volumes are scaled by 255, so 128 becomes about 0.5. A missing key means full
        // volume, whereas text that is not a number reads as 0.
        return text ? static_cast<float>(std::strtod(text->c_str(), nullptr) / 255.0) : 1.0f;
    };
    audio::AudioSystem::instance().setVolumes(volume("SoundVolume"), volume("MusicVolume"), volume("SpeechVolume"));
}

std::string executeConsoleCommand(UObject* caller, std::string_view command) {
    std::string arguments;
    const std::string word = splitFirstWord(command, arguments);
    if (word.empty())
        return "";
    const auto is = [&](std::string_view name) { return equalsIgnoreCase(word, name); };
    const ConsoleHooks& hooks = consoleHooks();

    if (is("open") || is("start") || is("servertravel")) {
        callHook(hooks.travel, arguments, is("open") ? 1 : is("start") ? 0 : 2);
        return "";
    }
    if (is("exit") || is("quit")) {
        callHook(hooks.exitGame);
        return "";
    }
    if (is("GetCurrentRes"))
        return hooks.currentResolution ? hooks.currentResolution() : "";
    if (is("GetRes"))
        return hooks.resolutionList ? hooks.resolutionList() : "";
    if (is("SetRes")) {
        int width = 0, height = 0;
        if (hooks.setResolution && readResolution(arguments, width, height) && width > 0 && height > 0)
            hooks.setResolution(width, height);
        return "";
    }
    if (is("ToggleFullscreen")) {
        callHook(hooks.toggleFullscreen);
        return "";
    }
    if (is("Shot")) {
        callHook(hooks.screenshot);
        return "";
    }
    if (is("RMODE") || is("RELAUNCH") || is("CANCEL") || is("FLUSH"))
        return "";
    if (is("GETPING") || is("GETLOSS"))
        return "0";
    if (is("DeleteGame")) {
        const char* stop = nullptr;
        savegame::deleteSaveSlot(readInt(arguments.c_str(), &stop));
        return "";
    }
    if (is("set"))
        return setCommand(arguments);
    if (is("get"))
        return getCommand(arguments);
    if (is("musicstatus"))
        return musicStatusText();
    if (is("soundlist"))
        return soundListText();
    // An empty optional means the word is not a world word and the search goes on; an empty string
    // is a valid result and ends it.
    if (currentWorld) {
        if (std::optional<std::string> result = console::runWorldWord(*currentWorld, word, arguments))
            return *result;
    }
    if (is("keyname")) {
        const char* stop = nullptr;
        return keyName(readInt(arguments.c_str(), &stop));
    }
    if (is("keybinding"))
        return keyBinding(keyIndex(arguments));
    if (is("set_binding") || is("setbind")) {
        setBindingCommand(arguments);
        return "";
    }
    if (std::optional<std::string> result = console::callConsoleFunction(caller, word, arguments))
        return *result;
    // Gets the whole line rather than the split word. The view need not end in a null byte, so the
    // message prints it with an explicit length.
    if (!executeInputCommand(command))
        std::fprintf(stderr, "unrecognized command: %.*s\n", static_cast<int>(command.size()), command.data());
    return "";
}

} // namespace hv
