#pragma once

// The object model's view of the object system: the global object list, native
// factories and on-demand loading, all kept by the package layer.
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
