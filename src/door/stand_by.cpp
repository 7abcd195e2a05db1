#include "door/stand_by.hpp"

#include "common/coloured_text.hpp"
#include "common/screen_elements.hpp"

namespace tavoril {

void showStandBy(Console& con) {
    showScreenHeader(con);
    con.newLine();
    printColoured(con, {{color::Green, "Please stand by . . ."}, LineEnd});
}

}  // namespace tavoril
