/*
 * Sets up the packages and meta classes that written packages refer to, and helps tests write a
 * package and look at the result. A test makes objects and classes through WriterWorld, writes
 * them with a PackageWriter, and then compares masked bytes, lists the names or opens the file
 * again through a linker. The world must outlive the use of written files, because they lie in its
 * package fixture's directory.
 */
#include "WriterFixture.h"

#include "core/UClass.h"
#include "package/Linker.h"
#include "package/PackageFile.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/PropertyBlock.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv::test {

namespace {

UClass* metaClassNamed(const char* name) {
    UClass* cls = ClassBuilder(name, makeObjectClass()).build();
    return cls;
}

} // namespace

WriterWorld::WriterWorld() {
    packages.bootstrapCore();
    objectClass = makeObjectClass();
    // Name, Class, Outer and ObjectFlags mirror the object's own fields and are not stored.
    for (UProperty* builtin : objectClass->collectProperties())
        builtin->propertyFlags |= 0x1000;
    classClass = metaClassNamed("Class");
    stateClass = metaClassNamed("State");
    packageClass = metaClassNamed("Package");
    // The loop includes classClass, which thereby becomes its own class.
    for (UClass* cls : {objectClass, classClass, stateClass, packageClass})
        cls->objectClass = classClass;
    PackageLayout empty;
    empty.name("None");
    // The file is registered before loadPackage asks for it, and the package object is fetched
    // after that.
    packages.add("Engine", empty);
    loadPackage(Name("Engine"));
    engine = package("Engine");
}

// The property block follows the class's layout, so the class must be built before objects of it
// are made.
UObject* WriterWorld::object(const char* name, UObject* outer, UClass* cls) const {
    UObject* made = makeObject<UObject>(name, outer, cls);
    initPropertyBlock(*made);
    return made;
}

UClass* WriterWorld::finish(ClassBuilder& builder) const {
    UClass* cls = builder.build();
    cls->objectClass = classClass;
    // Goes over the direct children of the class and gives the states among them Core.State as
    // their class.
    for (UField* field : cls->childFields()) {
        if (dynamic_cast<UState*>(field))
            field->objectClass = stateClass;
    }
    return cls;
}

std::filesystem::path WriterWorld::write(PackageWriter& writer, const std::string& fileName) const {
    std::filesystem::path path = packages.dir.path() / fileName;
    std::string error;
    // A failed write is reported without ending the test, so the path comes back even then.
    EXPECT_TRUE(writer.write(path, &error)) << error;
    return path;
}

std::vector<uint8_t> maskedFile(const std::filesystem::path& path) {
    std::string text = readFile(path);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The GUID takes the 16 bytes from offset 36 up to 51; the size check lets a shorter file
    // through.
    for (size_t i = 36; i < 52 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

// Matching is by object name alone: two imports of one name get the same object, and of two given
// objects with one name the later wins. Imports that match none are left as the linker has them.
Linker* openWritten(Name package, const std::filesystem::path& path,
                    std::initializer_list<UObject*> imports) {
    Linker* linker = loadPackageFile(package, path, false);
    const std::vector<PackageFile::ImportEntry>& table = linker->packageFile().imports();
    for (size_t i = 0; i < table.size(); ++i) {
        for (UObject* object : imports) {
            if (linker->nameAt(table[i].objectName) == object->name) {
                linker->imports[i] = object;
                linker->importResolved[i] = true;
            }
        }
    }
    return linker;
}

std::vector<std::string> nameTexts(const std::filesystem::path& path) {
    std::vector<std::string> texts;
    PackageFile file = readPackageFile(path);
    for (const PackageFile::NameEntry& entry : file.names())
        texts.push_back(entry.text);
    return texts;
}

} // namespace hv::test
