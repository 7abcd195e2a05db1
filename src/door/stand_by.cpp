#include "door/stand_by.hpp"

#include "terminal/coloured_text.hpp"
#include "terminal/screen_elements.hpp"

namespace tavoril {

void showStandBy(Console& con) {
    showScreenHeader(con);
    con.newLine();
    printColoured(con, {{color::Green, "Please stand by . . ."}, LineEnd});
}

}  // namespace tavoril
