/*
 * Offers a command line, an import line to export or an object to the asset handlers in a fixed
 * order until one of them returns true. The public functions pass the process-wide list to their
 * counterparts in detail, which work on whatever span they are given and keep no state. The pass
 * after the commands is different: it visits the whole list. A slot is tested before it is called,
 * so a handler may leave operations out.
 */
#include "assets/AssetHandler.h"

#include "assets/HandlerMakers.h"

namespace hv::compiler {

const std::vector<AssetHandler>& assetHandlers() {
    // The order here is the order of asking: if two handlers would accept the same line or object,
    // the earlier one gets it. The list is built once, on first use, and stays const.
    static const std::vector<AssetHandler> handlers{makeTextureAssetHandler(), makeSoundAssetHandler(),
                                                    makeMeshAssetHandler(), makeConversationAssetHandler(),
                                                    makeTextAssetHandler()};
    return handlers;
}

namespace detail {

bool dispatchCommand(std::span<const AssetHandler> handlers, const AssetCommandContext& context,
                     const std::string& line) {
    for (const AssetHandler& handler : handlers)
        if (handler.runCommand && handler.runCommand(context, line))
            return true;
    return false;
}

bool dispatchExport(std::span<const AssetHandler> handlers, const AssetCommandContext& context,
                    const std::string& importLine) {
    for (const AssetHandler& handler : handlers)
        if (handler.exportCommand && handler.exportCommand(context, importLine))
            return true;
    return false;
}

bool dispatchObject(std::span<const AssetHandler> handlers, UObject* object, const std::string& format,
                    const std::filesystem::path& file) {
    for (const AssetHandler& handler : handlers)
        if (handler.exportObject && handler.exportObject(object, format, file))
            return true;
    return false;
}

// The first handler to return true ends the search, so a later one adds nothing to the same
// output. False means that no handler accepted the object; writeObjectData does not treat that as
// an error.
bool dispatchNative(std::span<const AssetHandler> handlers, PackageWriter& writer, UObject* object,
                    Writer& out) {
    for (const AssetHandler& handler : handlers)
        if (handler.writeNativeData && handler.writeNativeData(writer, object, out))
            return true;
    return false;
}

// There is no result and no early stop, because one handler's closing work does not replace
// another's.
void dispatchAfter(std::span<const AssetHandler> handlers, const AssetCommandContext& context) {
    for (const AssetHandler& handler : handlers)
        if (handler.afterCommands)
            handler.afterCommands(context);
}

} // namespace detail

bool dispatchAssetCommand(const AssetCommandContext& context, const std::string& line) {
    return detail::dispatchCommand(assetHandlers(), context, line);
}

bool dispatchAssetExport(const AssetCommandContext& context, const std::string& importLine) {
    return detail::dispatchExport(assetHandlers(), context, importLine);
}

bool dispatchObjectExport(UObject* object, const std::string& format, const std::filesystem::path& file) {
    return detail::dispatchObject(assetHandlers(), object, format, file);
}

bool dispatchNativeData(PackageWriter& writer, UObject* object, Writer& out) {
    return detail::dispatchNative(assetHandlers(), writer, object, out);
}

void dispatchAfterCommands(const AssetCommandContext& context) {
    detail::dispatchAfter(assetHandlers(), context);
}

} // namespace hv::compiler
