/*
 * Sets up a decoded package with its linker and runs the native reader over bytes a test lays out
 * by hand. The constructor makes the objects first, then builds the package bytes, and fills the
 * export slots once the linker exists. Tests extend structHead with the rest of a record and hand
 * it to read, which reports both the error text and the stopping point.
 */
#include "StoredFormFixture.h"

#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/StoredForms.h"
#include "support/ClassBuilder.h"

#include <exception>

namespace hv::test {

StoredForm::StoredForm() {
    colors = makeObject<UEnum>("Colors", package("Test"));
    texture = ClassBuilder("Texture").intProperty("Size").build();
    // A value other than zero lets a test tell an inherited default from an untouched one.
    valueOf<int32_t>(texture->defaultObject.get(), "Size") = 5;
    vector = StructBuilder("Vector").floatProperty("X").build();
    inner = makeProperty(PropertyKind::Int, "Inner");
    text = makeObject<UTextBuffer>("ScriptText");
    plain = makeObject<UObject>("Plain");
    tick = makeObject<UFunction>("Tick");

    PackageLayout layout;
    for (const char* t : {"None", "Red", "Green", "Display", "Begin", "Move", "System", "Engine", "Core",
                          "Health", "Title", "Nowhere", "Lost", "Class", "Package"})
        names[t] = layout.name(t);
    // The first import is reference -1 and the second, which lies inside it, is -2, the value of
    // lostRef.
    int32_t nowhere = layout.addImport("Core", "Package", 0, "Nowhere");
    layout.addImport("Core", "Class", nowhere, "Lost");
    // Slots up to 70 must exist, since farRef needs an index too large for one compact byte.
    for (int i = 1; i <= farRef; ++i)
        layout.addExport(0, "E" + std::to_string(i));
    linker = std::make_unique<Linker>(
        Name("Test"), std::make_unique<PackageFile>(decodePackageFile("Test.q", layout.build())));
    const std::pair<int32_t, UObject*> slots[] = {
        {colorsRef, colors}, {textureRef, texture}, {vectorRef, vector}, {innerRef, inner},
        {textRef, text},     {plainRef, plain},     {tickRef, tick},     {farRef, texture}};
    for (auto [reference, object] : slots)
        linker->setExport(reference, object);
}

PackageBytes StoredForm::structHead(uint32_t scriptSize) const {
    PackageBytes b;
    // The two leading zeros are the field part: no super field and no next field.
    b.compact(0).compact(0).compact(textRef).compact(innerRef).compact(n("Move"));
    b.i32(12).i32(345).u32(scriptSize);
    return b;
}

std::string StoredForm::read(UObject& object, const PackageBytes& bytes) {
    PackageReader reader(bytes.bytes().data(), bytes.size());
    std::string error;
    try {
        readNativeData(object, reader, *linker);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Taken after the catch, so the position is known for a failed read too.
    consumed = reader.tell();
    return error;
}

} // namespace hv::test
