#pragma once
// TAVUSERS.IDS, beside TAVUSERS.DAT: who each profile is, for good, and
// when each of its fields was last confirmed. TAVUSERS.DAT keeps its own
// format, which other programs and SYSOPs edit; this file names each of
// its records by a digest of the record's bytes, so that a record changed
// by anything else (a text editor, an older version, a save cut off
// between the two files) is known to be so, and a save pairs that record
// by its contents as it did before there were identities.
//
// The file: the line "TAVORIL IDENTITIES 1", then a line for each record
// of TAVUSERS.DAT, in its order: the identity and the digest as 16
// hexadecimal digits each, then nine moments (microseconds since 1970, 0
// for not known), all parted by one blank: when the alias, real name,
// birthday, gender, education, e-mail, web site, occupation and the
// description were last confirmed. CR LF after each line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "files/input_file.hpp"
#include "data/profile_fields.hpp"
#include "data/profile_record.hpp"

namespace tavoril {

inline constexpr const char* IdentitiesFileName = "TAVUSERS.IDS";

using ProfileId = std::uint64_t;   // 0: not known
using ConfirmedAt = std::int64_t;  // microseconds since 1970; 0: not known

// The fields a save takes one by one: those of ProfileFields in their
// order, then the ten description lines as one.
inline constexpr std::size_t MergedFields = std::size(ProfileFields) + 1;
inline constexpr std::size_t DescriptionField = MergedFields - 1;
using FieldTimes = std::array<ConfirmedAt, MergedFields>;

// What the file says of one profile.
struct ProfileHistory {
    ProfileId id = 0;
    FieldTimes confirmed{};

    bool operator==(const ProfileHistory&) const = default;
};

// XXH64 (xxHash, seed 0) of a record's 18 lines as TAVUSERS.DAT holds
// them, each followed by CR LF: what `xxhsum -H1` gives for those lines.
class RecordDigest {
public:
    void addLine(std::string_view line);
    std::uint64_t value() const;

private:
    std::string bytes_;
};

std::uint64_t digestOf(const ProfileRecord& record);

// The file's lines for these profiles and their histories, in order.
std::vector<std::string> identitiesLines(const std::vector<ProfileRecord>& profiles,
                                         const std::vector<ProfileHistory>& histories);

// What the file's bytes say of the records whose digests these are, in
// file order. Each record takes the first line not yet taken that names
// its digest, so equal twins keep their own in turn; a record none names
// has id 0. A file without the first line, a line that is not whole, or a
// second line with an identity already named tells nothing of that
// record: whatever the bytes, this never fails.
std::vector<ProfileHistory> historiesFrom(std::string_view fileBytes, const std::vector<std::uint64_t>& digests);

// The file as it is now, held open to be read when a save first asks for
// it: a start that saves nothing reads none of it.
HeldFile openIdentitiesFile();
// Its bytes; empty when there is none, or none that can be read as ours
// (see HeldFile).
std::string identitiesBytes(const HeldFile& file);

// Writes the file through the same safe path as TAVUSERS.DAT, after it.
// A failure here stops nothing: the profiles are already saved, and the
// file left as it was names them by digests they no longer have, so the
// next save pairs them by their contents. It is logged.
void writeIdentities(const std::vector<ProfileRecord>& profiles, const std::vector<ProfileHistory>& histories);

}  // namespace tavoril
