#pragma once
// A file name taken apart as the programs need it: the folder that holds
// the file and the file's own name, by the rules of POSIX path names.
// Plain text work, so that the programs carry no file-system library.

#include <string>
#include <string_view>

namespace tavoril {

// The folder the named file is in: "." for a bare name, "/" for a file in
// the root; separators at its end dropped ("a//b" is in "a").
std::string folderOfFile(std::string_view name);

// The file's own name: what follows the last separator ("" after one at
// the end).
std::string baseNameOf(std::string_view name);

// `name` in `folder`; a name in "." stays bare.
std::string fileInFolder(std::string_view folder, std::string_view name);

}  // namespace tavoril
