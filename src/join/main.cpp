/*
 * Passes the questionnaire to runProgram as tavjoin and returns its exit status.
 */
#include "common/program.hpp"
#include "join/questionnaire.hpp"

int main(int argc, char** argv) {
    return tavoril::runProgram("tavjoin", argc, argv, tavoril::runQuestionnaire);
}
