// Which stored form an export's native data takes. The reflection classes are declared by the object
// model, which knows nothing of the package format, so their forms are chosen here, most derived first.
#include "package/StoredForms.h"

#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"

namespace hv {

void readNativeData(UObject& object, PackageReader& reader, Linker& linker) {
    if (auto* cls = dynamic_cast<UClass*>(&object))
        readStoredClass(*cls, reader, linker);
    else if (auto* state = dynamic_cast<UState*>(&object))
        readStoredState(*state, reader, linker);
    else if (auto* function = dynamic_cast<UFunction*>(&object))
        readStoredFunction(*function, reader, linker);
    else if (auto* node = dynamic_cast<UStruct*>(&object))
        readStoredStruct(*node, reader, linker);
    else if (auto* property = dynamic_cast<UProperty*>(&object))
        readStoredProperty(*property, reader, linker);
    else if (auto* enumeration = dynamic_cast<UEnum*>(&object))
        readStoredEnum(*enumeration, reader, linker);
    else if (auto* constant = dynamic_cast<UConst*>(&object))
        readStoredConst(*constant, reader, linker);
    else if (auto* field = dynamic_cast<UField*>(&object))
        readStoredField(*field, reader, linker);
    else if (auto* buffer = dynamic_cast<UTextBuffer*>(&object))
        readStoredTextBuffer(*buffer, reader);
    else
        object.serialize(reader, linker);
}

} // namespace hv
