#include "door/stand_by.hpp"

#include "common/screen_elements.hpp"

namespace tavoril {

void showStandBy(Console& con) {
    showScreenHeader(con);
    con.newLine();
    con.print("Please stand by . . .");
    con.newLine();
}

}  // namespace tavoril
