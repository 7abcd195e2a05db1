#include "program/program.hpp"
#include "program/callers_line.hpp"
#include "join/questionnaire.hpp"

int main(int argc, char** argv) {
    return tavoril::runProgram("tavjoin", argc, argv, tavoril::runQuestionnaire,
                               [](const std::vector<std::string>&) { return tavoril::socketFromDropFile(); });
}
