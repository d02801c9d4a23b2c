#include "core/PropertyText.h"

#include "core/AsciiCase.h"
#include "core/CLocale.h"
#include "core/PropertyReference.h"
#include "core/ReferenceLookup.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace hv {

namespace {

template <typename T> void store(void* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The leading decimal integer as strtol reads it: leading blanks and a sign
// allowed, 0 when there is none.
long leadingInteger(std::string_view text) {
    std::string copy(text);
    ScopedCLocale c;
    return std::strtol(copy.c_str(), nullptr, 10);
}

float leadingFloat(std::string_view text) {
    std::string copy(text);
    ScopedCLocale c;
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}

bool importElement(const UProperty& property, uint8_t* element, std::string_view text);

// A classed reference is only kept when it can be held by the property: a
// class named in the text must lie on the property's class line, and what is
// found must fit the property (acceptsReference). Native code reads these
// slots through fixed offsets.
bool related(const UClass* a, const UClass* b) {
    return a->isChildOf(b) || b->isChildOf(a);
}

bool importReference(const UProperty& property, uint8_t* element, std::string_view text) {
    if (text.empty() || equalsIgnoreCase(text, "None")) {
        store<UObject*>(element, nullptr);
        return true;
    }
    std::string_view classText;
    std::string_view path = text;
    if (size_t quote = text.find('\''); quote != std::string_view::npos) {
        classText = text.substr(0, quote);
        path = text.substr(quote + 1);
        if (!path.empty() && path.back() == '\'')
            path.remove_suffix(1);
    }

    const ReferenceLookup& lookup = referenceLookup();
    UObject* found = nullptr;
    // The lookups may open and load packages. One that cannot be (no Core package, a broken file) leaves
    // the reference not found: an import fails by its result only.
    try {
        UClass* namedClass = !classText.empty() && lookup.findClass ? lookup.findClass(classText) : nullptr;
        if (!namedClass || !property.propertyClass || related(namedClass, property.propertyClass)) {
            if (property.kind == PropertyKind::Object) {
                UClass* required = namedClass ? namedClass : property.propertyClass;
                found = lookup.loadObject ? lookup.loadObject(path, required) : nullptr;
            } else {
                found = lookup.findClass ? lookup.findClass(path) : nullptr;
            }
            if (!acceptsReference(property, found))
                found = nullptr;
        }
    } catch (const std::exception&) {
        found = nullptr;
    }
    store<UObject*>(element, found);
    return found != nullptr;
}

// End of one member value: the first ")" or "," outside quotes and outside
// nested parentheses; the end of the text when there is none.
size_t memberValueEnd(std::string_view text, size_t from) {
    bool quoted = false;
    size_t depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return text.size();
}

// Reads "(Member=Value,Member[i]=Value,...)". Members the text leaves out keep their values; unknown
// members, indices out of range and values that do not import are passed over.
void importStruct(const UStruct& structType, uint8_t* value, std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (isBlank(text[pos]) || text[pos] == '('))
        ++pos;
    while (pos < text.size()) {
        size_t equals = text.find('=', pos);
        if (equals == std::string_view::npos)
            return;
        std::string_view key = text.substr(pos, equals - pos);
        while (!key.empty() && (key.front() == ',' || isBlank(key.front())))
            key.remove_prefix(1);
        long index = 0;
        if (size_t bracket = key.find('['); bracket != std::string_view::npos) {
            index = leadingInteger(key.substr(bracket + 1));
            key = key.substr(0, bracket);
        }
        size_t end = memberValueEnd(text, equals + 1);
        std::string_view memberText = text.substr(equals + 1, end - equals - 1);

        const UProperty* member = key.empty() ? nullptr : structType.findProperty(Name::find(key));
        if (member) {
            if (const uint8_t* at = structMemberElement(structType, *member, value, index))
                importElement(*member, const_cast<uint8_t*>(at), memberText);
        }
        pos = end + 1;
    }
}

bool importElement(const UProperty& property, uint8_t* element, std::string_view text) {
    switch (property.kind) {
    case PropertyKind::Byte: {
        if (const UEnum* enumType = property.enumType) {
            for (size_t i = 0; i < enumType->names.size(); ++i) {
                if (equalsIgnoreCase(enumType->names[i].str(), text)) {
                    store(element, static_cast<uint8_t>(i));
                    return true;
                }
            }
        }
        store(element, static_cast<uint8_t>(leadingInteger(text)));
        return true;
    }
    case PropertyKind::Int:
        store(element, static_cast<int32_t>(leadingInteger(text)));
        return true;
    case PropertyKind::Bool: {
        bool set = equalsIgnoreCase(text, "true") || text == "1" || equalsIgnoreCase(text, "yes");
        store<uint32_t>(element, set ? 1 : 0);
        return true;
    }
    case PropertyKind::Float:
        store(element, leadingFloat(text));
        return true;
    case PropertyKind::Name:
        store(element, Name(text));
        return true;
    case PropertyKind::Str:
    case PropertyKind::String:
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        reinterpret_cast<ScriptString*>(element)->assign(text);
        return true;
    case PropertyKind::Struct:
        if (property.structType)
            importStruct(*property.structType, element, text);
        return true;
    case PropertyKind::Object:
    case PropertyKind::Class:
        return importReference(property, element, text);
    default:
        return false;
    }
}

} // namespace

bool UProperty::importText(void* element, std::string_view text) const {
    return importElement(*this, static_cast<uint8_t*>(element), text);
}

} // namespace hv
