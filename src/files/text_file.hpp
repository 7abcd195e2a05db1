#pragma once
// Sequential text files by file number (the programs use 1 and 2), read a
// line or a number at a time and written a value at a time.
//
// Reading takes CR LF, a lone CR and a lone LF as one line end each (files
// edited on Linux end their lines with LF), and Ctrl-Z as the end of the
// data; only regular files are read (input_file.hpp). Writing always ends
// lines with CR LF, a value never holds a byte a line cannot
// (storable_text.hpp), and a line longer than a reader takes
// (MaxLineLength) fails the write (9) rather than make the file unreadable.
//
// Output never touches the old file until close(): it goes to a temporary
// file in the same folder, which close() syncs and renames over the old one
// under an exclusive lock on the folder's lock file, TAVORIL.LCK (made
// when missing, open to the programs' user alone). A crash, a full disk or
// a second node saving at the same moment leaves either the old file or
// the new one.
// A SaveTurn (folder_lock.hpp) holds that lock across a read and the
// write that follows it.
//
// A file number outside 1..2 is error 9; opening a number that is in use,
// or reading from an output file (and the reverse), is error 75. A run cut
// short by a failure or a hang-up drops every file it left open at once
// (runProgram), so nothing half-written is committed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.hpp"
#include "files/leased_file.hpp"

namespace tavoril {

class TextFile {
public:
    // Each fails with the error of the failure table (53, 62, 61, ...).
    static void openInput(int fileNumber, const std::string& name, Links links = Links::Refused,
                          LineEnds lineEnds = LineEnds::AnyOf);
    static void openOutput(int fileNumber, const std::string& name,
                           FileAccess access = FileAccess::Shared);

    // True when the folder holds an entry of that name, of any kind (a
    // link to nowhere, a folder, a file it may not read alike).
    static bool exists(const std::string& name);

    // Fails with the error openOutput would give (75 for a folder that
    // may not be written) when `name` could not be saved; writes nothing.
    static void checkWritable(const std::string& name);

    // True when the file holds exactly `lines`, as writeText and endLine
    // would write them: writing them again would change nothing. False
    // for anything it cannot read.
    static bool holdsExactly(const std::string& name, const std::vector<std::string_view>& lines);

    static std::string readLine(int fileNumber);
    // The next `count` lines added one after another to the end of `text`,
    // and after each the length of `text` added to `ends`; where the line
    // after them starts (position).
    static std::size_t appendLines(int fileNumber, std::string& text, std::vector<std::uint32_t>& ends,
                                   std::size_t count);
    static float readNumber(int fileNumber);
    static bool atEnd(int fileNumber);
    // An input file's length in bytes when it was opened.
    static std::size_t size(int fileNumber);
    // How many of an input file's bytes have been read: where its next
    // line starts.
    static std::size_t position(int fileNumber);
    // An input file as it was opened, leased (leased_file.hpp), or nothing.
    static std::optional<LeasedFile> lease(int fileNumber);

    static void writeText(int fileNumber, std::string_view text);
    static void writeNumber(int fileNumber, float x);
    static void endLine(int fileNumber);

    // Closing an output file commits it: sync, rename over the old file.
    static void close(int fileNumber);
    static void closeAll();

    // After a failure: every output file is dropped (its temporary removed,
    // the old file untouched), every input file closed.
    static void abandonAll();
};

}  // namespace tavoril
