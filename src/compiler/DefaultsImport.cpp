/*
 * Reads default property assignments line by line and stores the values in the block of the
 * class's default object. importDefaultProperties finds the property and element a line names,
 * then parseDefaultValue reads the text by the property's kind, going through parseStruct and
 * parseFixedArray for nested values. These parsers write straight into the element they are given
 * and return the position after the value, or nothing when the text cannot be read. Nothing is
 * rolled back, so parts stored before a failure remain.
 */
#include "compiler/DefaultsImport.h"

#include "compiler/ClassRegistry.h"
#include "compiler/ClassSourceText.h"
#include "compiler/DefaultsExport.h"
#include "compiler/ObjectPaths.h"
#include "compiler/PackageCompiler.h"
#include "core/AsciiCase.h"
#include "core/CLocale.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/ObjectLookup.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace hv::compiler {

namespace {

using Position = std::optional<size_t>;

// A plain byte copy, so it suits numbers, pointers and names. Strings own storage and are assigned
// instead.
template <typename T> void store(uint8_t* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isAlnum(char c) {
    // isalnum is undefined for negative arguments other than EOF, which a byte above 0x7F would be
    // where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Reading past the end gives a zero character, which lets the parsers look ahead without testing
// the length each time. It matches none of the delimiters they look for.
char at(std::string_view text, size_t position) {
    return position < text.size() ? text[position] : '\0';
}

int hexDigit(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Other characters count as 0, so an escape is refused only when the line ends inside it, not
    // for its digits.
    return 0;
}

size_t skipBlanks(std::string_view text, size_t position) {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
        ++position;
    return position;
}

// A decimal number with an optional '-', saturated to 64 bits; `position` moves past it.
int64_t readInteger(std::string_view text, size_t& position) {
    bool negative = at(text, position) == '-';
    if (negative)
        ++position;
    int64_t value = 0;
    for (; isDigit(at(text, position)); ++position) {
        // Once the value reaches 2^40 further digits are read but no longer added. It therefore
        // stays below about 1.1e13 and cannot overflow, yet is still far beyond 32 bits, so the
        // clamp for Int sees it as out of range.
        if (value < (int64_t{1} << 40))
            value = value * 10 + (text[position] - '0');
    }
    return negative ? -value : value;
}

// The longest start of the text that reads as a decimal number; 0.0 when none does.
float readFloat(std::string_view text, size_t position) {
    std::string copy(text.substr(position));
    // A hexadecimal form is no decimal number: only its leading 0 reads.
    size_t digits = copy.find_first_not_of(" \t\r\n\v\f+-");
    // strtod would read 0x1F as 31. Cutting the copy after the 0 makes it 0; the 0x20 bit folds a
    // capital X to lower case.
    if (digits != std::string::npos && copy[digits] == '0' && (at(copy, digits + 1) | 0x20) == 'x')
        copy.resize(digits + 1);
    ScopedCLocale c;
    // strtod needs a terminated string, which a string_view does not promise; that is why the text
    // was copied.
    return static_cast<float>(std::strtod(copy.c_str(), nullptr));
}

// Past a value the reader does not take: up to a ',' or ')' outside quotes and nested parentheses.
Position skipValue(std::string_view text, size_t position) {
    // For '(A=1,B=2),C=3' the comma inside the parentheses is passed at depth 1 and the result is
    // the position of the one before C. The delimiter itself is left for the caller to examine. A
    // line end or the end of the text means failure.
    int depth = 0;
    bool quoted = false;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (c == '\r' || c == '\n')
            return std::nullopt;
        if (quoted) {
            // No escapes need handling, because the export writes a quote inside a text as \22.
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' || c == ',') {
            if (depth == 0)
                return position;
            if (c == ')')
                --depth;
        }
    }
    return std::nullopt;
}

// The member a struct value names: exported, with that element, of a size.
const UProperty* structMember(const UStruct& structType, std::string_view name, int64_t index) {
    // A name that Name::find does not know cannot belong to a member, so the search ends before
    // the properties are collected.
    Name memberName = Name::find(name);
    if (memberName.isNone())
        return nullptr;
    for (const UProperty* member : structType.collectProperties()) {
        if (member->name == memberName && member->arrayDim > index && member->elementSize() != 0 &&
            isExportableProperty(*member))
            return member;
    }
    return nullptr;
}

// Reads '(X=1,Y[2]=5)'. The position stays on the character to be tested next, and each member is
// stored as soon as it is read, so a fault in Y leaves X changed. Members not mentioned keep the
// value they had.
Position parseStruct(ClassRegistry& registry, const UStruct& structType, std::string_view text, size_t position,
                     uint8_t* value) {
    if (at(text, position) != '(')
        return std::nullopt;
    ++position;
    if (at(text, position) == ')')
        return position + 1;
    for (;;) {
        const size_t nameStart = position;
        while (position < text.size() && text[position] != '[' && text[position] != '=')
            ++position;
        std::string_view name = text.substr(nameStart, position - nameStart);
        int64_t index = 0;
        if (at(text, position) == '[') {
            ++position;
            // Requiring a digit rules out a sign, so the index cannot be negative when
            // structMember compares it with the array size.
            if (!isDigit(at(text, position)))
                return std::nullopt;
            index = readInteger(text, position);
            if (at(text, position) != ']')
                return std::nullopt;
            ++position;
        }
        if (at(text, position) != '=')
            return std::nullopt;
        ++position;
        const UProperty* member = structMember(structType, name, index);
        const int64_t size = member ? member->elementSize() : 0;
        const int64_t offset = member ? member->offset + index * size : 0;
        Position next;
        // A member that is unknown, not exportable or outside the struct has its value skipped,
        // and the members after it are still read. The bounds test keeps the write inside the
        // struct.
        if (member && member->offset >= 0 && offset + size <= structType.size)
            next = parseDefaultValue(registry, *member, text, position, value + offset);
        else
            next = skipValue(text, position);
        if (!next)
            return std::nullopt;
        position = *next;
        if (at(text, position) == ')')
            return position + 1;
        if (at(text, position) != ',')
            return std::nullopt;
        ++position;
        // Allows a comma before the closing parenthesis, as in '(X=1,)'.
        if (at(text, position) == ')')
            return position + 1;
    }
}

Position parseFixedArray(ClassRegistry& registry, const UProperty& property, std::string_view text,
                         size_t position, uint8_t* value) {
    if (at(text, position) != '(')
        return std::nullopt;
    ++position;
    const UProperty* inner = property.fixedArrayInner();
    const int64_t size = inner ? inner->elementSize() : 0;
    // Expects exactly count values. With a count of 2, '(7,8)' is read in full, while '(7)' stores
    // 7 and then fails for want of a comma. Without an inner property only '()' is accepted.
    for (int32_t i = 0; inner && i < property.count; ++i) {
        if (i > 0) {
            if (at(text, position) != ',')
                return std::nullopt;
            ++position;
        }
        Position next = parseDefaultValue(registry, *inner, text, position, value + i * size);
        if (!next)
            return std::nullopt;
        position = *next;
    }
    if (at(text, position) != ')')
        return std::nullopt;
    return position + 1;
}

// A reference that cannot be held by the property is stored as None.
UObject* fitting(const UProperty& property, UObject* object) {
    if (!object)
        return nullptr;
    // A class reference must itself be a class, and derive from the meta class if there is one.
    // For other references it is the object's own class that must fit.
    if (property.kind == PropertyKind::Class) {
        auto* cls = dynamic_cast<UClass*>(object);
        return cls && (!property.metaClass || cls->isChildOf(property.metaClass)) ? cls : nullptr;
    }
    return !property.propertyClass || object->isA(property.propertyClass) ? object : nullptr;
}

// Accepts None, a class name followed by a path in single quotes, or a bare path. The path may
// also be in double quotes inside the single ones, which is how the export writes a path
// containing blanks or commas.
Position parseReference(ClassRegistry& registry, const UProperty& property, std::string_view text,
                        size_t position, uint8_t* element) {
    std::string first;
    Position next = readDefaultsToken(text, position, first, true);
    if (!next)
        return std::nullopt;
    if (equalsIgnoreCase(first, "None")) {
        store<UObject*>(element, nullptr);
        return next;
    }
    position = skipBlanks(text, *next);
    UObject* object = nullptr;
    if (at(text, position) == '\'') {
        std::string path;
        next = readDefaultsToken(text, position + 1, path, true);
        if (!next || at(text, *next) != '\'')
            return std::nullopt;
        position = *next + 1;
        UClass* cls = registry.findClass(first);
        if (!cls)
            return std::nullopt;
        object = findObjectByPath(cls, path);
        // Only a path with a dot is worth loading, as it says where the object is found. The
        // registry is scanned again afterwards, because a load may have brought in classes that
        // later values name.
        if (!object && path.find('.') != std::string::npos) {
            object = loadObject(path, cls);
            registry.scan();
        }
    } else {
        object = findObjectByPath(property.propertyClass, first);
    }
    // An object that cannot be found leaves the element as it was, unlike one that is found but
    // does not fit, which is stored as None.
    if (!object)
        return std::nullopt;
    store<UObject*>(element, fitting(property, object));
    return position;
}

} // namespace

// Reads a quoted text with its escapes resolved, or a bare word. A bare word must begin with a
// letter or digit and may go on with '-' and '_', and with '.' if allowDot is set, so 'Pkg.Item'
// yields only 'Pkg' without it.
std::optional<size_t> readDefaultsToken(std::string_view text, size_t position, std::string& out, bool allowDot) {
    out.clear();
    if (at(text, position) == '"') {
        for (++position;; ++position) {
            const char c = at(text, position);
            if (position >= text.size() || c == '\r' || c == '\n')
                return std::nullopt;
            if (c == '"')
                return position + 1;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at(text, position + 1) == '\\') {
                out += '\\';
                ++position;
                continue;
            }
            // Both digits must be present on this line before they are indexed below.
            for (size_t i = 1; i <= 2; ++i) {
                const char digit = at(text, position + i);
                if (position + i >= text.size() || digit == '\r' || digit == '\n')
                    return std::nullopt;
            }
            // For \0D this gives 0 * 16 + 13 = 13, a carriage return. The position then moves by
            // two here and by one in the loop, which passes the backslash and both digits.
            out += static_cast<char>(hexDigit(text[position + 1]) * 16 + hexDigit(text[position + 2]));
            position += 2;
        }
    }
    if (!isAlnum(at(text, position)))
        return std::nullopt;
    const size_t start = position;
    for (char c = at(text, position); isAlnum(c) || c == '-' || c == '_' || (allowDot && c == '.');
         c = at(text, ++position)) {
    }
    out.assign(text.substr(start, position - start));
    return position;
}

std::optional<size_t> parseDefaultValue(ClassRegistry& registry, const UProperty& property, std::string_view text,
                                        size_t position, uint8_t* element) {
    std::string word;
    switch (property.kind) {
    case PropertyKind::Byte: {
        // The enum's names are tried first. If the word is not one of them, the text is read again
        // from the same position as a number.
        Position next = property.enumType ? readDefaultsToken(text, position, word, false) : std::nullopt;
        if (next) {
            Name name = Name::find(word);
            const std::vector<Name>& names = property.enumType->names;
            for (size_t i = 0; !name.isNone() && i < names.size(); ++i) {
                if (names[i] == name) {
                    store<uint8_t>(element, static_cast<uint8_t>(i));
                    return next;
                }
            }
        }
        if (!isDigit(at(text, position)))
            return std::nullopt;
        // Only the low eight bits are kept, so 300 is stored as 44. A minus sign has already been
        // refused by the digit test.
        store<uint8_t>(element, static_cast<uint8_t>(readInteger(text, position)));
        return position;
    }
    case PropertyKind::Int: {
        const char first = at(text, position);
        // Text that does not start like a number leaves the element alone and still counts as
        // read, with the position unmoved. Inside a struct the missing ',' or ')' then makes the
        // caller fail.
        if (!isDigit(first) && first != '-')
            return position;
        size_t end = position;
        const int64_t value = readInteger(text, end);
        // Limits the value instead of wrapping it: 3000000000 is stored as 2147483647.
        store<int32_t>(element, static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
        while (isDigit(at(text, position)) || at(text, position) == '-')
            ++position;
        return position;
    }
    case PropertyKind::Bool: {
        Position next = readDefaultsToken(text, position, word, false);
        if (!next)
            return std::nullopt;
        // The full 32-bit word is written, matching the way the export reads it.
        if (word == "1" || equalsIgnoreCase(word, "True"))
            store<uint32_t>(element, 1);
        else if (word == "0" || equalsIgnoreCase(word, "False"))
            store<uint32_t>(element, 0);
        else
            return std::nullopt;
        return next;
    }
    case PropertyKind::Float:
        store<float>(element, readFloat(text, position));
        // Whatever follows the number up to a delimiter is dropped, so 1.5f reads as 1.5. Text
        // with no number in it stores 0.
        while (position < text.size() && text[position] != ',' && text[position] != '\r' &&
               text[position] != '\n' && text[position] != ')')
            ++position;
        return position;
    case PropertyKind::Object:
    case PropertyKind::Class:
        return parseReference(registry, property, text, position, element);
    case PropertyKind::Name: {
        Position next = readDefaultsToken(text, position, word, false);
        if (next)
            store<Name>(element, Name(word));
        return next;
    }
    case PropertyKind::Str:
    case PropertyKind::String: {
        Position next = readDefaultsToken(text, position, word, false);
        // Assigns to a string that must already be alive in the block. Unquoted text ends at the
        // first character a bare word cannot hold, so a text with blanks has to be quoted.
        if (next)
            *reinterpret_cast<ScriptString*>(element) = word;
        return next;
    }
    case PropertyKind::Struct:
        if (!property.structType)
            return std::nullopt;
        return parseStruct(registry, *property.structType, text, position, element);
    case PropertyKind::FixedArray:
        return parseFixedArray(registry, property, text, position, element);
    // Kinds without a case store nothing and report the position unchanged.
    default:
        return position;
    }
}

// Each line stands alone: a faulty one is reported or passed over and the next is still read. When
// two lines set the same element, the later one takes effect.
void importDefaultProperties(PackageCompiler& compiler, UClass* cls, std::string_view text) {
    UObject* defaults = cls->defaultObject.get();
    const std::string path = cls->pathName();
    // Reading values adds no declarations to the class, so its properties are collected once, not per line.
    const std::vector<UProperty*> properties = cls->collectProperties();
    for (std::string_view fullLine : splitSourceLines(text)) {
        std::string_view line = fullLine.substr(skipBlanks(fullLine, 0));
        if (line.empty())
            continue;
        const size_t stop = line.find_first_of("(=");
        // Lines with neither sign, such as a lone brace, are no assignments and are passed over
        // without a report.
        if (stop == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, stop);
        int64_t index = 0;
        size_t position = stop;
        if (line[stop] == '(') {
            size_t number = stop + 1;
            // Empty parentheses read as index 0, so 'Name()=5' sets the first element. Text
            // between the number and the ')' is ignored.
            index = readInteger(line, number);
            position = line.find(')', stop + 1);
            if (position == std::string_view::npos) {
                compiler.report(path + ": Missing ')' in default properties subscript: " + std::string(line));
                continue;
            }
            ++position;
        }
        if (at(line, position) != '=') {
            compiler.report(path + ": Missing '=' in default properties assignment: " + std::string(line));
            continue;
        }
        const Name propertyName = Name::find(name);
        const UProperty* property = nullptr;
        for (const UProperty* candidate : properties) {
            if (!propertyName.isNone() && candidate->name == propertyName) {
                property = candidate;
                break;
            }
        }
        if (!property) {
            compiler.report(path + ": Unknown property in defaults: " + std::string(line));
            continue;
        }
        if (index < 0 || index >= property->arrayDim) {
            compiler.report(path + ": Out of bound array default property");
            continue;
        }
        // Assignments to a property called Name, in any letter case, are left out without a
        // report, once the line has passed the checks above.
        if (equalsIgnoreCase(property->name.str(), "Name"))
            continue;
        const int64_t size = property->elementSize();
        const int64_t offset = property->offset + index * size;
        // The parsers take the element's address on trust, so this is where the whole element is
        // confirmed to lie inside the block.
        if (!defaults || !defaults->propertyBlock || property->offset < 0 ||
            offset + size > defaults->propertyBlockSize)
            continue;
        // Parsing starts right after the '=', with no blanks skipped. The result is not used: a
        // value that cannot be read adds no report, and text after the value is ignored.
        parseDefaultValue(compiler.registry, *property, line, position + 1, defaults->propertyBlock + offset);
    }
}

} // namespace hv::compiler
