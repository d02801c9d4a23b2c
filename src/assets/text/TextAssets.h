#pragma once

#include "core/Name.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hv {
class PackageWriter;
class UObject;
class Writer;
} // namespace hv

// The text handler: HALVANTEXT IMPORT and ALLHALVANTEXT IMPORT fill extension strings of the package
// from Text/<group>/<name>.txt, write them back there, and store them in saved packages.
namespace hv::compiler {

struct AssetCommandContext;

// Whether the object is an extension string (of that class or one below it).
bool isTextObject(const UObject* object);
// The first live text object directly in the package with that name; null when none.
UObject* findTextObject(UObject* package, Name name);

// True for the two text commands, also when they then failed.
bool runTextCommand(const AssetCommandContext& context, const std::string& line);
// Imports one file (its path already resolved) into the text object named after its stem.
void HalvanTextImport(const AssetCommandContext& context, const std::filesystem::path& file);
// The folders (wantFolders) or the .txt files of the folder, sorted by ASCII-lowered file name; empty
// when it is no folder. Links count as what they name.
std::vector<std::filesystem::path> listTextDirectory(const std::filesystem::path& folder, bool wantFolders);

// True when the texts the line names were all written.
bool exportTextCommand(const AssetCommandContext& context, const std::string& line);
// Writes a text object for the extension "txt" (exactly); false otherwise.
bool exportTextObject(UObject* object, const std::string& extension, const std::filesystem::path& file);
// Replaces the file with the object's text, making its folders first (their failure throws); false for
// an object without a text or a failed write.
bool writeTextFile(UObject* object, const std::filesystem::path& file);
// A text object's native data: its text as one package string, empty when its class has no "Text".
bool writeTextData(PackageWriter& writer, UObject* object, Writer& out);

} // namespace hv::compiler
