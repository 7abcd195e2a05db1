#pragma once
// How the text files are opened: who may read an output file, whether an
// input file may be a link, and how its lines end.

namespace tavoril {

enum class FileAccess {
    Shared,     // a new file as the umask allows, a replaced one as it was
    OwnerOnly,  // read and write by the owner only (holds the SYSOP password)
};

enum class Links {
    Refused,   // our own data files: a link in their place is not followed
    Followed,  // the host's drop file, which may be a link or /dev/fd/3
};

enum class LineEnds {
    // CR LF, a lone CR and a lone LF alike: our own files, which a SYSOP
    // may have edited on any system.
    AnyOf,
    // As the first line ends: at LF (a CR right before it dropped) where
    // that line ends with LF or CR LF, else at CR, and the other byte is
    // part of its line. The host's drop file: its first line is the
    // host's own, while a caller may have put a CR into a later one (his
    // name, his town), which must not move the lines after it.
    AsTheFirstLine,
};

}  // namespace tavoril
