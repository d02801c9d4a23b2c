#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hv::test {

// A fresh directory under the system temporary directory, removed with its
// contents when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file (creating its parent directories) and returns its path.
    std::filesystem::path write(const std::string& relative, std::string_view bytes) const;
    std::filesystem::path write(const std::string& relative, const std::vector<unsigned char>& bytes) const;
    std::filesystem::path mkdir(const std::string& relative) const;

private:
    std::filesystem::path path_;
};

// Sets an environment variable for its lifetime (or unsets it when the value
// is null) and restores the previous value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

// A temporary directory that stands in as HOME and XDG_DATA_HOME, so that
// nothing a test does reaches the real user's files.
class FakeHome {
public:
    FakeHome();
    const std::filesystem::path& home() const { return dir_.path(); }
    std::filesystem::path dataHome() const { return dir_.path() / ".local" / "share"; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    ScopedEnv home_;
    ScopedEnv xdg_;
};

std::string readFile(const std::filesystem::path& path);

} // namespace hv::test
