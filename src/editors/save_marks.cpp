#include "editors/save_marks.hpp"

#include "terminal/console.hpp"

namespace tavoril {

std::function<void()> lineMarksOn(Console& con) {
    return [&con] { con.progressMark(); };
}

SaveProgress saveMarksOn(Console& con) {
    return SaveProgress{
        .waiting = [&con] { con.flush(); },
        .profileWritten = [&con] { con.progressMark(Console::MarkSent::WithScreen); },
        .done =
            [&con] {
                con.newLine();
                con.newLine();
                con.flush();
            },
    };
}

}  // namespace tavoril
