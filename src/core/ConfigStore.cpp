#include "core/ConfigStore.h"

#include "core/AsciiCase.h"
#include "core/UserData.h"

namespace hv {
namespace {

// Configuration and package names come from package data and script code and
// become file names: a name that could reach outside its directory is
// refused and reads as a file that does not exist.
bool isSafeFileStem(std::string_view stem) {
    return stem.find('/') == std::string_view::npos && stem.find('\0') == std::string_view::npos &&
           stem.find("..") == std::string_view::npos;
}

// Interned before main, so that a trim of the name table between fuzzing inputs keeps them.
const Name systemName("System");
const Name userName("User");

} // namespace

ConfigStore& ConfigStore::instance() {
    static ConfigStore store;
    return store;
}

void ConfigStore::load(const std::filesystem::path& systemDir) {
    ConfigStore& store = instance();
    store.systemDir_ = systemDir;
    const std::filesystem::path dataDir = userDataHome();
    store.system_.loadFirst(dataDir / "Halvan.ini", systemDir / "Halvan.ini", systemDir / "Default.ini");
    store.user_.loadFirst(dataDir / "User.ini", systemDir / "User.ini", systemDir / "DefUser.ini");
}

void ConfigStore::clear() {
    ConfigStore& store = instance();
    store.systemDir_.clear();
    store.system_ = IniFile();
    store.user_ = IniFile();
    store.configFiles_.clear();
    store.localisationFiles_.clear();
}

IniFile& ConfigStore::systemIni() {
    return instance().system_;
}

IniFile& ConfigStore::userIni() {
    return instance().user_;
}

const std::filesystem::path& ConfigStore::systemDir() {
    return instance().systemDir_;
}

IniFile* ConfigStore::configFile(Name configName) {
    ConfigStore& store = instance();
    if (configName.isNone() || configName == systemName)
        return &store.system_;
    if (configName == userName)
        return &store.user_;
    auto found = store.configFiles_.find(foldedCopy(configName.str()));
    if (found != store.configFiles_.end())
        return found->second.get();
    return store.loadConfigFile(configName);
}

IniFile* ConfigStore::loadConfigFile(Name configName) {
    auto file = std::make_unique<IniFile>();
    const std::string& stem = configName.str();
    if (isSafeFileStem(stem)) {
        const std::string fileName = stem + ".ini";
        const std::filesystem::path userCopy = userDataHome() / fileName;
        // Before load there is no System directory to fall back on; the
        // working directory is never read in its place.
        if (systemDir_.empty())
            file->load(userCopy);
        else
            file->loadFirst(userCopy, systemDir_ / fileName, systemDir_ / fileName);
    }
    IniFile* result = file.get();
    configFiles_.emplace(foldedCopy(stem), std::move(file));
    return result;
}

IniFile* ConfigStore::localisationFile(std::string_view package) {
    ConfigStore& store = instance();
    auto found = store.localisationFiles_.find(foldedCopy(package));
    if (found != store.localisationFiles_.end())
        return found->second.get();
    return store.loadLocalisationFile(package);
}

IniFile* ConfigStore::loadLocalisationFile(std::string_view package) {
    auto file = std::make_unique<IniFile>();
    if (isSafeFileStem(package) && !systemDir_.empty()) {
        const std::string fileName = std::string(package) + ".int";
        if (!file->load(systemDir_ / fileName)) {
            // Localisation files are often shipped with their names in
            // another letter case than the package's.
            for (const auto& entry : std::filesystem::directory_iterator(systemDir_)) {
                if (equalsIgnoreCase(entry.path().filename().string(), fileName))
                    file->load(entry.path());
            }
        }
    }
    IniFile* result = file.get();
    localisationFiles_.emplace(foldedCopy(package), std::move(file));
    return result;
}

} // namespace hv
