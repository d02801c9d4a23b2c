// The handlers' records. A handler whose operations are not built yet has those slots empty: it takes no
// line, exports nothing and writes no native data; its commands and the objects it stores are named all
// the same, so that its lines and its objects are not mistaken for ones nobody handles.
#include "assets/HandlerMakers.h"

#include "assets/AssetHandlerHooks.h"
#include "assets/meshes/MeshCommands.h"
#include "assets/meshes/MeshExport.h"
#include "assets/meshes/MeshNativeData.h"
#include "assets/sounds/SoundAssets.h"
#include "assets/text/TextAssets.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureData.h"
#include "assets/textures/TextureExport.h"

#include "core/UObject.h"
#include "package/resources/UFont.h"
#include "package/resources/UMesh.h"
#include "package/resources/UMusic.h"
#include "package/resources/UPalette.h"
#include "package/resources/USound.h"
#include "package/resources/UTexture.h"

#include <string_view>

namespace hv::compiler {

namespace {

// A font factory line may name one of STANDALONE, PUBLIC and PRIVATE after NEW.
constexpr std::string_view textureCommands[] = {"TEXTURE IMPORT",
                                                "TEXTURE NEW",
                                                "FONT IMPORT",
                                                "NEW FONTFACTORY",
                                                "NEW STANDALONE FONTFACTORY",
                                                "NEW PUBLIC FONTFACTORY",
                                                "NEW PRIVATE FONTFACTORY",
                                                "NEW TRUETYPEFONTFACTORY",
                                                "NEW STANDALONE TRUETYPEFONTFACTORY",
                                                "NEW PUBLIC TRUETYPEFONTFACTORY",
                                                "NEW PRIVATE TRUETYPEFONTFACTORY"};
// Words in these lists are separated by exactly one space. startsWithCommand cuts at each space,
// so a second one would give an empty word, which takeCommandWord refuses in front of a letter or
// digit.
constexpr std::string_view soundCommands[] = {"AUDIO IMPORT"};
// MESH and MESHMAP lines cannot be confused, because a word followed directly by another letter is
// refused.
constexpr std::string_view meshCommands[] = {"MESH IMPORT",      "MESH LODPARAMS",    "MESH ORIGIN",
                                             "MESH BOUNDINGBOX", "MESH SEQUENCE",     "MESH NOTIFY",
                                             "MESHMAP SCALE",    "MESHMAP SETTEXTURE"};
// Matching starts at the first word of the line, so "HALVANTEXT IMPORT" is not found inside an
// ALLHALVANTEXT line and both need an entry.
constexpr std::string_view textCommands[] = {"HALVANTEXT IMPORT", "ALLHALVANTEXT IMPORT"};

// One handler answers for three kinds of object, as its commands make fonts as well as textures.
// dynamic_cast also accepts classes derived from these, and gives false for a null object.
bool holdsTextureData(const UObject* object) {
    return dynamic_cast<const UTexture*>(object) || dynamic_cast<const UPalette*>(object) ||
           dynamic_cast<const UFont*>(object);
}

// Music counts as sound data here although the only command listed for this handler is AUDIO
// IMPORT.
bool holdsSoundData(const UObject* object) {
    return dynamic_cast<const USound*>(object) || dynamic_cast<const UMusic*>(object);
}

// The comparison with nullptr turns the cast's pointer into the bool that is returned; the
// functions above get theirs from the || operator.
bool holdsMeshData(const UObject* object) {
    return dynamic_cast<const UMesh*>(object) != nullptr;
}

// The text assets decide for themselves which objects are theirs, so no class is named here.
bool holdsTextData(const UObject* object) {
    return isTextObject(object);
}

} // namespace

// Designated initialisers must follow the order in which AssetHandler declares its fields, and a
// field not named takes its default. Of the four records built in place here, this is the only one
// that sets afterCommands, which dispatchAfterCommands calls once the commands are done.
AssetHandler makeTextureAssetHandler() {
    return {.runCommand = runTextureCommand,
            .exportCommand = exportTextureCommand,
            .exportObject = exportTextureObject,
            .writeNativeData = writeTextureData,
            .afterCommands = afterTextureCommands,
            .commands = textureCommands,
            .holdsNativeData = holdsTextureData};
}

// With afterCommands null, dispatchAfter passes over this handler; its other operations are all
// filled.
AssetHandler makeSoundAssetHandler() {
    return {.runCommand = importAudioCommand,
            .exportCommand = exportAudioCommand,
            .exportObject = exportSoundObject,
            .writeNativeData = writeSoundData,
            .afterCommands = nullptr,
            .commands = soundCommands,
            .holdsNativeData = holdsSoundData};
}

// afterCommands is not named in this record and is left at the field's default, where the sound
// and text records write nullptr.
AssetHandler makeMeshAssetHandler() {
    return {.runCommand = runMeshCommand,
            .exportCommand = exportMeshCommand,
            .exportObject = exportMeshObject,
            .writeNativeData = writeMeshData,
            .commands = meshCommands,
            .holdsNativeData = holdsMeshData};
}

// Filled by the conversation layer (conversation/ConversationHandler.cpp).
AssetHandler makeConversationAssetHandler() {
    // Returns a copy, so changing the hook afterwards does not change the list that assetHandlers
    // built. An empty record still takes its place in that list; the dispatch functions find its
    // slots empty and go on to the next handler.
    return assetHandlerHooks().conversation;
}

// This handler stands last in assetHandlers, so it is offered only those lines and objects that
// the others have declined.
AssetHandler makeTextAssetHandler() {
    return {.runCommand = runTextCommand,
            .exportCommand = exportTextCommand,
            .exportObject = exportTextObject,
            .writeNativeData = writeTextData,
            .afterCommands = nullptr,
            .commands = textCommands,
            .holdsNativeData = holdsTextData};
}

} // namespace hv::compiler
