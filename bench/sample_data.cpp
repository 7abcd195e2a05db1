#include "sample_data.hpp"

#include "data/profile_identities.hpp"
#include "data/profile_fields.hpp"

#include <algorithm>
#include <array>

namespace tavoril::bench {

namespace {

std::string crlf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

const std::array<std::string, 8> Occupations = {
    "Pilot", "Truck driver", "Systems programmer", "Student", "Retired machinist",
    "Nurse at the county hospital", "Librarian", "Sound engineer"};

const std::array<std::string, 5> Educations = {"High School Graduate", "Some College",
                                               "Bachelor's Degree", "Trade School",
                                               "Master's Degree"};

const std::array<std::string, 6> AboutLines = {
    "Calling boards since the days of 300 baud and acoustic couplers.",
    "I collect old modems and still run a node on weekends.",
    "Into ham radio, chess by mail and long bicycle rides.",
    "Ask me about vintage keyboards.",
    "Sysop of a small board in the nineties, now just a caller again.",
    "Likes door games, dislikes spam."};

// The text cut or filled with dots to exactly `length` characters.
std::string exactly(std::string text, std::size_t length) {
    text.resize(std::min(text.size(), length));
    if (text.size() < length) text += " " + std::string(length - text.size() - 1, '.');
    return text;
}

}  // namespace

std::vector<ProfileRecord> livedInProfiles(int count) {
    std::vector<ProfileRecord> profiles;
    for (int i = 1; i <= count; ++i) {
        ProfileRecord p;
        const std::string n = std::to_string(i);
        p.alias = i == 1 ? CallerAlias : "CALLER" + std::string(i < 10 ? "0" : "") + n;
        p.realName = i % 3 == 0 ? "Firstname Lastname " + n : std::string(Confidential);
        p.birthday = "March " + std::to_string(1 + i % 28) + ", " + std::to_string(1950 + i % 50);
        p.gender = i % 2 ? "Male" : "Female";
        p.education = Educations[static_cast<std::size_t>(i) % Educations.size()];
        p.email = i % 4 ? "caller" + n + "@example.org" : std::string(NoneGiven);
        p.webAddress = i % 5 ? "http://www.example.org/~caller" + n : std::string(NoneGiven);
        p.occupation = Occupations[static_cast<std::size_t>(i) % Occupations.size()];
        for (std::size_t line = 0; line < p.description.size(); ++line) {
            // A few lines left as the blank a fresh record holds.
            p.description[line] = (line + static_cast<std::size_t>(i)) % 4 == 3
                                      ? " "
                                      : AboutLines[(line + static_cast<std::size_t>(i)) % AboutLines.size()];
        }
        profiles.push_back(p);
    }
    return profiles;
}

std::vector<ProfileRecord> fullLengthProfiles(int count) {
    std::vector<ProfileRecord> profiles;
    for (int i = 1; i <= count; ++i) {
        const std::string n = (i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
        ProfileRecord p;
        p.alias = i == 1 ? LongCallerAlias : exactly("CALLER " + n + " OF THE LONGEST ALIASES", MaxFieldLength);
        p.realName = exactly("Firstname Middlename Lastname the " + n + "th", MaxFieldLength);
        p.birthday = exactly("September 30, 1999, the default of " + n, MaxFieldLength);
        p.gender = exactly("Gender as the SYSOP's default sets it " + n, MaxFieldLength);
        p.education = exactly("Doctorate in Telecommunications, " + n, MaxFieldLength);
        p.email = exactly("caller" + n + ".longest@mail.example.org", MaxFieldLength);
        p.webAddress = exactly("http://www.example.org/~caller" + n + "/home", MaxFieldLength);
        p.occupation = exactly("Systems programmer at the county, " + n, MaxFieldLength);
        for (std::size_t line = 0; line < p.description.size(); ++line)
            p.description[line] = exactly("Line " + std::to_string(line + 1) + " of caller " + n + ": " +
                                              AboutLines[(line + static_cast<std::size_t>(i)) % AboutLines.size()],
                                          MaxDescriptionLength);
        profiles.push_back(p);
    }
    return profiles;
}

std::string databaseBytes(const std::vector<ProfileRecord>& profiles) {
    std::string bytes = " " + std::to_string(profiles.size()) + " \r\n";
    for (const ProfileRecord& p : profiles)
        for (const std::string* value : profileLines(p)) bytes += *value + "\r\n";
    return bytes;
}

std::string identitiesBytes(const std::vector<ProfileRecord>& profiles) {
    std::vector<ProfileHistory> histories;
    for (std::size_t k = 0; k < profiles.size(); ++k) histories.push_back({k + 1, {}});
    std::string bytes;
    for (const std::string& line : identitiesLines(profiles, histories)) bytes += line + "\r\n";
    return bytes;
}

std::string configBytes(const std::string& dropFilePath) {
    return crlf({dropFilePath, "< UNDISCLOSED >", "< UNDISCLOSED >", "High School Graduate", " ",
                 "SYSOP", "QZMB", "YES", ""});
}

std::string dropFileBytes() {
    return crlf({"COM1:", "57600", "8", "1", "57600", "Y", "Y", "Y", "Y", "Jon Rover",
                 "Springfield, IL", "555-0100", "555-0100", "NOPE", "30", "12", "12/01/26",
                 "3600"});
}

std::vector<std::string> newUserLines(int lines, int entries) {
    std::vector<std::string> profile = {"ALIAS", "", "REALNAME", "", "BIRTHDAY", "May 5, 1971",
                                        "GENDER", "m", "EDUCATION", "Trade School", "EMAIL", "",
                                        "URL", "< NONE >", "OCCUPATION", "Welder"};
    for (int d = 1; d <= DescriptionLines; ++d) {
        profile.push_back("DESC" + std::to_string(d));
        profile.push_back("Imported line " + std::to_string(d) + " of the prepared profile.");
    }
    profile.push_back("END");

    std::vector<std::string> out;
    // Division drops the remainder. With ten description lines a profile takes 37 lines, so 4999
    // lines and 10 entries give (4999 - 370) / 10 = 462 filler lines each. That makes 4990, and
    // the last loop adds 9 empty lines. `entries` must be at least 1.
    const int filler = (lines - entries * static_cast<int>(profile.size())) / entries;
    for (int e = 1; e <= entries; ++e) {
        const std::string n = std::to_string(e);
        // Indexes 1, 3 and 11 are the values after ALIAS, REALNAME and EMAIL; moving a keyword in
        // the list means changing them here.
        profile[1] = "newcomer" + n;
        profile[3] = "New Comer " + n;
        profile[11] = "newcomer" + n + "@example.org";
        for (const std::string& line : profile) out.push_back(line);
        for (int f = 0; f < filler && static_cast<int>(out.size()) < lines; ++f)
            out.push_back("Notes kept between the profiles, line " + std::to_string(f + 1));
    }
    while (static_cast<int>(out.size()) < lines) out.push_back("");
    return out;
}

}  // namespace tavoril::bench
