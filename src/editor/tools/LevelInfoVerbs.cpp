// "setinfo" and "use": a level property, and an object reference from what the editor has chosen.
#include "editor/tools/ToolWindows.h"

#include "editor/level/Document.h"
#include "editor/panels/PropertyEditor.h"
#include "editor/panels/PropertyValues.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "vm/interpreter/ScratchValue.h"

#include <cstring>

namespace hv::editor {

namespace {

// A plain comparison that does not depend on the locale and takes negative char values, which
// std::isspace does not allow.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

// The first word names the property; the value is the rest of the line and may hold spaces.
bool ToolWindows::setLevelInfo(const std::string& argument) {
    // For "  Title My Level" begin is 2, end is 7 and the value starts at 8: name "Title", text
    // "My Level".
    size_t begin = 0;
    while (begin < argument.size() && isBlank(argument[begin]))
        ++begin;
    size_t end = begin;
    while (end < argument.size() && !isBlank(argument[end]))
        ++end;
    const std::string name = argument.substr(begin, end - begin);
    // With nothing after the name the text is empty, and the property is still set, to that empty
    // text.
    const size_t value = argument.find_first_not_of(' ', end);
    const std::string text = value == std::string::npos ? std::string() : argument.substr(value);
    if (!name.empty()) {
        // The first actor whose class has the property decides: its result is returned, and later
        // actors are not tried even when setting fails.
        for (UObject* actor : levelInfoActors(document_.level())) {
            const UProperty* property =
                actor->objectClass ? actor->objectClass->findProperty(Name(name)) : nullptr;
            if (property)
                return host_.setProperty(actor, property, 0, text);
        }
    }
    document_.setStatus("no level property " + name);
    return false;
}

// Sets the named property of the primary selected actor to the current texture, the current class
// or that actor itself, offered to findObjectOfClass in this order.
bool ToolWindows::useObject(const std::string& argument) {
    UObject* actor = document_.selection().primary();
    const UProperty* property = actor && actor->objectClass && !argument.empty()
                                    ? actor->objectClass->findProperty(Name(argument))
                                    : nullptr;
    UObject* candidate = nullptr;
    if (property) {
        UObject* currentClass = host_.currentClass ? host_.currentClass() : nullptr;
        candidate = findObjectOfClass(*property, {document_.currentTexture(), currentClass, actor});
    }
    // Covers a missing actor, class or property as well, because candidate then stays null. Past
    // this point actor and property are both set.
    if (!candidate) {
        document_.setStatus("nothing to use for " + argument);
        return false;
    }
    // setProperty takes text, so the pointer itself is copied into a scratch value of the
    // property's type and exportText writes it out in that property's own form.
    ScratchValue reference(property);
    std::memcpy(reference.data(), &candidate, sizeof candidate);
    return host_.setProperty(actor, property, 0, property->exportText(reference.data()));
}

} // namespace hv::editor
