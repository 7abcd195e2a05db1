#include "common/program.hpp"
#include "door/door.hpp"

int main(int argc, char** argv) { return tavoril::runProgram(argc, argv, tavoril::runDoor); }
