#pragma once

#include "core/IniFile.h"
#include "core/Name.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hv {

// The process-wide owner of every settings and localisation file: the system
// file, the user file, one file per further configuration name and one
// localisation file per package. Files are read once, on first request, and
// live until exit; pointers handed out stay valid that long. The store never
// saves anything on its own.
class ConfigStore {
public:
    static ConfigStore& instance();

    // Reads the system and user files: the user data directory's copy first,
    // then the System directory's copy, then the shipped default. Saving goes
    // to the user data directory.
    static void load(const std::filesystem::path& systemDir);
    // Tests and fuzzing only: forgets every file read and the System directory, as before the first
    // load. The system and user files handed out before are left empty; the others are freed.
    static void clear();

    static IniFile& systemIni();
    static IniFile& userIni();
    // The System directory given to load; empty before.
    static const std::filesystem::path& systemDir();

    // None and "System" give the system file, "User" the user file, any other
    // name its own "<name>.ini", cached under the folded name. Never null.
    static IniFile* configFile(Name configName);
    // The package's "<package>.int" from the System directory, found by exact
    // name or else by a case-insensitive listing of the directory. Never null.
    // Throws the file-system error when the directory cannot be listed.
    static IniFile* localisationFile(std::string_view package);

private:
    ConfigStore() = default;

    IniFile* loadConfigFile(Name configName);
    IniFile* loadLocalisationFile(std::string_view package);

    std::filesystem::path systemDir_;
    IniFile system_;
    IniFile user_;
    std::unordered_map<std::string, std::unique_ptr<IniFile>> configFiles_;
    std::unordered_map<std::string, std::unique_ptr<IniFile>> localisationFiles_;
};

} // namespace hv
