#pragma once
// Small helpers shared by the tests of the SYSOP's modes: files as lists of
// lines, runs that end in a failure report, rows of a whole screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/failure.hpp"
#include "files/text_file.hpp"
#include "screen.hpp"

namespace tavoril::test {

inline std::string joinCrlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// The file's lines without their CR LF; a last line without one counts too.
inline std::vector<std::string> splitCrlf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Runs body as main() would: the error number of a failure, 0 without one.
template <class Body>
int failureOf(ScreenRun& screen, Body&& body) {
    try {
        screen.run(body);
    } catch (const ProgramFailure& failure) {
        TextFile::abandonAll();
        return failure.code();
    }
    return 0;
}

inline std::string repeat(char ch, std::size_t n) { return std::string(n, ch); }

// Compares rows from `first` on with the expected texts, one row each.
inline void expectRows(const ScreenRun& screen, int first, const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(screen.row(first + static_cast<int>(i)), rows[i]) << "row " << first + i;
    }
}

}  // namespace tavoril::test
