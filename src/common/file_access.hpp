#pragma once
// How the text files are opened: who may read an output file, and whether
// an input file may be a link.

namespace tavoril {

enum class FileAccess {
    Shared,     // a new file as the umask allows, a replaced one as it was
    OwnerOnly,  // read and write by the owner only (holds the SYSOP password)
};

enum class Links {
    Refused,   // our own data files: a link in their place is not followed
    Followed,  // the host's drop file, which may be a link or /dev/fd/3
};

}  // namespace tavoril
