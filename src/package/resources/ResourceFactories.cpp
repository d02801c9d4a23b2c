/*
 * Ties each native resource class to the class name it is registered under. The two public
 * functions only fill the registry: every call hands registerFactory a name and a small function
 * that makes a default-constructed object of one C++ type, so nothing is read or built at this
 * point.
 */
#include "package/resources/ResourceFactories.h"

#include "package/NativeFactories.h"
#include "package/resources/UExtString.h"
#include "package/resources/UFireTexture.h"
#include "package/resources/UFont.h"
#include "package/resources/ULevel.h"
#include "package/resources/UMesh.h"
#include "package/resources/UModel.h"
#include "package/resources/UMusic.h"
#include "package/resources/UPalette.h"
#include "package/resources/UPolys.h"
#include "package/resources/USound.h"

#include <memory>

namespace hv {

namespace {

template <class T> void registerResource(const char* className) {
    // The lambda needs no captures because T already fixes the type. The conversion to a UObject
    // pointer gives every factory the same return type.
    registerFactory(Name(className), [] { return std::unique_ptr<UObject>(std::make_unique<T>()); });
}

} // namespace

void registerEngineResources() {
    registerResource<UPalette>("Palette");
    registerResource<UTexture>("Texture");
    registerResource<UFont>("Font");
    registerResource<USound>("Sound");
    registerResource<UMusic>("Music");
    registerResource<UPolys>("Polys");
    registerResource<UPrimitive>("Primitive");
    registerResource<UModel>("Model");
    registerResource<ULevel>("Level");
    registerResource<extension::UExtString>("ExtString");
}

void registerMeshResources() {
    registerResource<UMesh>("Mesh");
    registerResource<ULodMesh>("LodMesh");
    registerResource<UFireTexture>("FireTexture");
}

} // namespace hv
