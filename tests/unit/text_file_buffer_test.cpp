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

TEST(TextFileBuffer, LineEndsAndCtrlZAroundTheEdgeOfABuffer) {
    test::TempDir dir;
    for (std::size_t n = 4090; n <= 4100; ++n) {
        const std::string first(n, 'a');
        EXPECT_EQ(linesOf(first + "\r\nb\r\n"), (std::vector<std::string>{first, "b"})) << n;
        EXPECT_EQ(linesOf(first + "\n\rb"), (std::vector<std::string>{first, "", "b"})) << n;
        EXPECT_EQ(linesOf(first + "\x1A" "after"), (std::vector<std::string>{first})) << n;
        EXPECT_EQ(linesOf("x\r\n" + first + "\rlast"), (std::vector<std::string>{"x", first, "last"})) << n;
    }
}

}  // namespace
}  // namespace tavoril
