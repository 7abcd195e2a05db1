#pragma once
// What every fuzz target shares: a private folder to be the current
// directory (the readers take their files from it), the input written
// there as a data file, the lines a reader must see in some bytes, the
// profiles of a table in their file form, and a check that stops the run
// with a message and a crash libFuzzer keeps.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "run/failure.hpp"
#include "data/profile_table.hpp"

namespace tavoril::fuzz {

// Makes a fresh folder (on a memory file system where there is one, so the
// savers' syncs cost nothing), makes it the current directory and removes
// it when the process ends. Called once, from the LLVMFuzzerInitialize of
// fuzz_private_folder.cpp, which every target that reads files links.
void enterPrivateFolder();

std::string bytesOf(const std::uint8_t* data, std::size_t size);
void writeFile(const std::string& name, std::string_view bytes);
// The input as the data file `name`; its bytes.
std::string writeInput(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string readFile(const std::string& name);
// The names in the current directory, but for the lock file, the log and
// the identities file a save leaves.
std::set<std::string> folderEntries();

// The lines of a data file as every reader of ours takes them: a UTF-8
// byte-order mark at the start is no part of them; CR LF, a lone CR or a
// lone LF ends a line; Ctrl-Z or the physical end ends the data, and a
// last line without a line end still counts; a NUL reads as a blank.
std::vector<std::string> referenceLines(std::string_view bytes);

// True when one of the lines from `first`, `count` of them (or fewer at
// the end), is longer than a reader takes: reading it fails with 9.
bool anyTooLong(const std::vector<std::string>& lines, std::size_t first, std::size_t count);

// Lines joined with CR LF after each: how the writers write them.
std::string crlfJoined(const std::vector<std::string>& lines);

using Profile = std::vector<std::string>;  // the 18 values in file order

Profile fieldsOf(const ProfileRecord& record);
std::vector<Profile> profilesOf(const ProfileTable& table);
// TAVUSERS.DAT as the savers write it: the count line, then every profile.
std::string fileForm(const std::vector<Profile>& profiles);

// Ends the run as a crash, with what went wrong.
[[noreturn]] void fault(const std::string& what);
// The same when the condition does not hold. (Where a message costs time
// to build, test first and call fault.)
void require(bool condition, const char* what);

// A failure report is the only way a reader may give up, and only with the
// numbers it can raise on such a file; anything else is a crash. The
// files the run left open are dropped first, as the programs drop them.
void requireCode(const ProgramFailure& failure, std::initializer_list<int> allowed);

}  // namespace tavoril::fuzz
