#pragma once

#include <filesystem>

namespace hv::compiler {

// What the walk below does with a folder it cannot look into: throw std::filesystem::filesystem_error, or
// take it as holding no match (the mesh files, whose reader reports what it cannot read).
enum class FolderErrors { throwThem, noMatch };

// The file of an asset command joined to the base directory one component at a time: a component that
// does not exist as written is looked up ASCII case-insensitively in its folder (the first match in
// listing order), and stays as written when nothing matches. An absolute file replaces the base.
// File-system errors other than a missing file are handled as `errors` says.
std::filesystem::path resolvePathIgnoringCase(const std::filesystem::path& base, const std::filesystem::path& file,
                                              FolderErrors errors = FolderErrors::throwThem);

// Whether the path lies inside the directory (or is it) once both are made absolute, symbolic links
// followed and "." and ".." removed.
bool isInsideDirectory(const std::filesystem::path& directory, const std::filesystem::path& path);

} // namespace hv::compiler
