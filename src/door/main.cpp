#include "program/program.hpp"
#include "door/door.hpp"

int main(int argc, char** argv) {
    return tavoril::runProgram("tavoril", argc, argv, tavoril::runDoor, tavoril::findDoorSocket);
}
