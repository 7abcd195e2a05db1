// Lines are taken from the read buffer a run at a time: a line end or a
// Ctrl-Z that falls on or around the edge of a buffer's worth of the file
// ends the line exactly as anywhere else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.hpp"
#include "common/text_file.hpp"
#include "failure_code.hpp"
#include "temp_dir.hpp"

namespace tavoril {
namespace {

std::vector<std::string> linesOf(const std::string& bytes) {
    test::writeFile("EDGE.TXT", bytes);
    TextFile::openInput(1, "EDGE.TXT");
    std::vector<std::string> lines;
    const int code = test::failureCode([&] {
        for (;;) lines.push_back(TextFile::readLine(1));
    });
    TextFile::abandonAll();
    EXPECT_EQ(code, ErrInputPastEnd);
    return lines;
}

// The buffer holds 4096 bytes. A line before them keeps the lines that end
// around its edge within the longest line a file may hold.
TEST(TextFileBuffer, LineEndsAndCtrlZAroundTheEdgeOfABuffer) {
    test::TempDir dir;
    const std::string pad(1000, 'p');
    const std::string before = pad + "\r\n";
    for (std::size_t n = 4090; n <= 4100; ++n) {
        // The line ends n bytes into the file.
        const std::string first(n - before.size(), 'a');
        using Lines = std::vector<std::string>;
        EXPECT_EQ(linesOf(before + first + "\r\nb\r\n"), (Lines{pad, first, "b"})) << n;
        EXPECT_EQ(linesOf(before + first + "\n\rb"), (Lines{pad, first, "", "b"})) << n;
        EXPECT_EQ(linesOf(before + first + "\x1A" "after"), (Lines{pad, first})) << n;
        EXPECT_EQ(linesOf(before + "x\r\n" + first.substr(3) + "\rlast"), (Lines{pad, "x", first.substr(3), "last"})) << n;
    }
}

}  // namespace
}  // namespace tavoril
