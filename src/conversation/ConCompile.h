#pragma once

// What the conversation editor does with packages: compile one conversation file into a package, export
// what a package holds for one file back into that file, and list the files a package's scripts import.

#include <filesystem>
#include <string>
#include <vector>

namespace hv::compiler {

// "CONVERSATION IMPORT FILE=" and the file name in double quotes, unchanged.
std::string conversationImportLine(const std::string& fileName);

// Imports directory/fileName into fresh generated packages of the package named packageName: the number of
// live conversations its text package then holds. -1 when the file cannot be loaded (no package touched), or
// when the import warned or could not save a package. Messages are appended.
int compileConversationsPackage(const std::filesystem::path& directory, const std::string& fileName,
                                const std::string& packageName, std::vector<std::string>& messages);

// Writes the file of the package's import line for fileName below the base directory; true when the export
// wrote it whole. The file is named as the scripts spell it, with slashes for backslashes: `written` (when
// given) gets its path.
bool exportPackageConFile(const std::string& packageName, const std::string& fileName,
                          const std::filesystem::path& baseDirectory, std::vector<std::string>& messages,
                          std::filesystem::path* written = nullptr);

// The FILE= values of the package's conversation import lines, in order; none when it cannot be loaded.
std::vector<std::string> packageConversationFiles(const std::string& packageName);

} // namespace hv::compiler
