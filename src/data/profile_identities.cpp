#include "data/profile_identities.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <vector>

#include "run/failure.hpp"
#include "run/failure_log.hpp"
#include "files/input_file.hpp"
#include "text/storable_text.hpp"
#include "files/text_file.hpp"

// The header alone: the digest is compiled in, and no library is linked.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tavoril {

namespace {

constexpr std::string_view Heading = "TAVORIL IDENTITIES 1";
constexpr int IdentitiesFileNumber = 1;
constexpr std::size_t HexDigits = 16;
constexpr std::size_t LongestMoment = 19;  // the digits of the largest int64
// Far more than 100 profiles' lines take (about 21 KiB): a file this long
// is none of ours, and is read as no file at all.
constexpr std::size_t LongestFile = std::size_t{64} * 1024;

std::string hex(std::uint64_t value) {
    std::string text(HexDigits, '0');
    for (std::size_t i = HexDigits; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
    return text;
}

template <class Number>
bool readNumber(std::string_view text, int base, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size();
}

struct Entry {
    std::uint64_t digest = 0;
    ProfileHistory history;
};

// One record's line, or nothing when it is not whole.
bool parseEntry(std::string_view line, Entry& entry) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t blank = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, blank - at));
        at = blank + 1;
    }
    if (words.size() != 2 + MergedFields) return false;
    for (const std::size_t i : {0, 1}) {
        if (words[i].size() != HexDigits) return false;
    }
    if (!readNumber(words[0], 16, entry.history.id) || !readNumber(words[1], 16, entry.digest)) return false;
    for (std::size_t f = 0; f < MergedFields; ++f) {
        const std::string_view moment = words[2 + f];
        // Digits alone: from_chars would take a sign.
        if (moment.empty() || moment.size() > LongestMoment || moment.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        if (!readNumber(moment, 10, entry.history.confirmed[f])) return false;
    }
    return entry.history.id != 0;
}

// The lines after the heading, each ended by CR LF or LF alone; nothing
// at all for a file that does not begin with it.
std::vector<std::string_view> entryLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    if (lines.empty() || lines.front() != Heading) return {};
    lines.erase(lines.begin());
    return lines;
}

}  // namespace

void RecordDigest::addLine(std::string_view line) {
    // As the line is written: a byte no line can hold goes as a blank.
    const std::size_t start = bytes_.size();
    bytes_ += line;
    std::replace_if(bytes_.begin() + static_cast<long>(start), bytes_.end(), unstorable, ' ');
    bytes_ += "\r\n";
}

std::uint64_t RecordDigest::value() const { return XXH64(bytes_.data(), bytes_.size(), 0); }

std::uint64_t digestOf(const ProfileRecord& record) {
    RecordDigest digest;
    for (const std::string* line : profileLines(record)) digest.addLine(*line);
    return digest.value();
}

std::vector<std::string> identitiesLines(const std::vector<ProfileRecord>& profiles,
                                         const std::vector<ProfileHistory>& histories) {
    std::vector<std::string> lines{std::string(Heading)};
    for (std::size_t i = 0; i < profiles.size() && i < histories.size(); ++i) {
        std::string line = hex(histories[i].id) + " " + hex(digestOf(profiles[i]));
        for (const ConfirmedAt moment : histories[i].confirmed) {
            line += ' ';
            line += std::to_string(moment);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<ProfileHistory> historiesFrom(std::string_view fileBytes, const std::vector<std::uint64_t>& digests) {
    // For each digest, its lines in file order.
    std::map<std::uint64_t, std::vector<ProfileHistory>> named;
    std::set<ProfileId> seen;
    for (const std::string_view line : entryLines(fileBytes)) {
        Entry entry;
        if (parseEntry(line, entry) && seen.insert(entry.history.id).second) {
            named[entry.digest].push_back(entry.history);
        }
    }
    std::map<std::uint64_t, std::size_t> taken;
    std::vector<ProfileHistory> histories(digests.size());
    for (std::size_t r = 0; r < digests.size(); ++r) {
        const auto found = named.find(digests[r]);
        if (found == named.end()) continue;
        std::size_t& next = taken[digests[r]];
        if (next < found->second.size()) histories[r] = found->second[next++];
    }
    return histories;
}

HeldFile openIdentitiesFile() { return HeldFile(IdentitiesFileName); }

std::string identitiesBytes(const HeldFile& file) { return file.read(LongestFile).value_or(std::string()); }

void writeIdentities(const std::vector<ProfileRecord>& profiles, const std::vector<ProfileHistory>& histories) {
    const FailureSite site("writeIdentities");
    try {
        TextFile::openOutput(IdentitiesFileNumber, IdentitiesFileName);
        for (const std::string& line : identitiesLines(profiles, histories)) {
            TextFile::writeText(IdentitiesFileNumber, line);
            TextFile::endLine(IdentitiesFileNumber);
        }
        TextFile::close(IdentitiesFileNumber);
    } catch (const ProgramFailure& failure) {
        // The one failure a save lives with (see the header): its output
        // is dropped, as every failure drops it, and the run goes on.
        TextFile::abandonAll();
        logNotice(std::string(IdentitiesFileName) + " not written (" + failureReport(failure) +
                  "): the profiles are saved, and the next save tells them apart by their contents");
    }
}

}  // namespace tavoril
