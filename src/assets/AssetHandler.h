#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class PackageWriter;
class UObject;
class Writer;
} // namespace hv

namespace hv::compiler {

// What a handler gets with a command line; built by the caller for one call and never stored.
struct AssetCommandContext {
    UObject* package = nullptr; // default outer of the objects a command finds or makes
    // Relative FILE= paths are joined to it; empty leaves them relative to the working directory.
    std::filesystem::path baseDirectory;
    std::function<void(const std::string&)> message; // receives whole lines ("Warning: ...")
    // Receives the line of a failure that must fail the caller's work too (a damaged input file); when
    // empty such lines go to `message`.
    std::function<void(const std::string&)> error;

    void fail(const std::string& line) const {
        if (error)
            error(line);
        else if (message)
            message(line);
    }
};

// One asset handler's operations; a null slot is skipped.
struct AssetHandler {
    // True when the line's command words are this handler's, also when it then only warned.
    bool (*runCommand)(const AssetCommandContext&, const std::string& line) = nullptr;
    // Writes the asset a line imported back to the file the line names; true ends the dispatch.
    bool (*exportCommand)(const AssetCommandContext&, const std::string& importLine) = nullptr;
    // Writes one object to a file in a format given as a lower-case extension word.
    bool (*exportObject)(UObject* object, const std::string& format,
                         const std::filesystem::path& file) = nullptr;
    // Appends an object's native data while its package is written; false, writing nothing, for objects
    // not of its kind.
    bool (*writeNativeData)(PackageWriter&, UObject* object, Writer& out) = nullptr;
    // Finishes what this handler's commands deferred.
    void (*afterCommands)(const AssetCommandContext&) = nullptr;

    // What the handler answers for, also while the slots above are still empty: the command words of
    // each of its commands ("TEXTURE IMPORT"), and the objects whose native data it stores. A line of
    // its commands is then no unknown line, and a save never drops such an object's data unnoticed.
    std::span<const std::string_view> commands;
    // Those of `commands` that runCommand does not take yet although the handler takes others.
    std::span<const std::string_view> unbuiltCommands;
    bool (*holdsNativeData)(const UObject* object) = nullptr;
};

// The fixed registry, in dispatch order: texture and font, sound, mesh, conversation, text.
const std::vector<AssetHandler>& assetHandlers();

// Each asks the handlers in registry order and stops at the first that answers true.
[[nodiscard]] bool dispatchAssetCommand(const AssetCommandContext& context, const std::string& line);
[[nodiscard]] bool dispatchAssetExport(const AssetCommandContext& context, const std::string& importLine);
[[nodiscard]] bool dispatchObjectExport(UObject* object, const std::string& format,
                                        const std::filesystem::path& file);
[[nodiscard]] bool dispatchNativeData(PackageWriter& writer, UObject* object, Writer& out);
// Calls every handler's afterCommands, in registry order.
void dispatchAfterCommands(const AssetCommandContext& context);

// The walks behind the dispatchers, over any list of handlers.
namespace detail {
[[nodiscard]] bool dispatchCommand(std::span<const AssetHandler> handlers, const AssetCommandContext& context,
                                   const std::string& line);
[[nodiscard]] bool dispatchExport(std::span<const AssetHandler> handlers, const AssetCommandContext& context,
                                  const std::string& importLine);
[[nodiscard]] bool dispatchObject(std::span<const AssetHandler> handlers, UObject* object,
                                  const std::string& format, const std::filesystem::path& file);
[[nodiscard]] bool dispatchNative(std::span<const AssetHandler> handlers, PackageWriter& writer,
                                  UObject* object, Writer& out);
void dispatchAfter(std::span<const AssetHandler> handlers, const AssetCommandContext& context);
} // namespace detail

// The command words a line starts with when they are a command of a handler of the list (the first that
// names them) whose runCommand is still empty or does not take that command yet; empty when the line is no
// such command.
std::string_view commandWithoutHandler(std::span<const AssetHandler> handlers, std::string_view line);
// The first handler of the list that stores the object's native data; null when none does.
const AssetHandler* nativeDataHandler(std::span<const AssetHandler> handlers, const UObject* object);

// Creates and loads every export of the package's opened file, in export order, then empties the load
// queue. A package without a file is left as it is.
void loadPackageObjects(UObject* package);

// Runs one line against the package: its stored objects loaded first, the line dispatched, every
// handler's afterCommands run. The line's messages (with "Warning: unsupported command <line>" when no
// handler took it) are appended to `messages`; true exactly when there were none. Exceptions of the
// handlers and of the loading reach the caller, and then nothing is appended.
[[nodiscard]] bool runAssetCommand(UObject* package, const std::filesystem::path& baseDirectory,
                                   const std::string& line, std::vector<std::string>& messages);

} // namespace hv::compiler
