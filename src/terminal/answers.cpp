#include "terminal/answers.hpp"

namespace tavoril {

std::string readAnswer(Console& con, std::string_view prompt) {
    con.setColor(AnswerColor);
    return con.lineInput(prompt);
}

std::string readSecretAnswer(Console& con, std::string_view prompt) {
    con.setColor(AnswerColor);
    return con.secretInput(prompt);
}

float readNumberAnswer(Console& con, std::string_view prompt) {
    con.setColor(AnswerColor);
    return con.readNumberInput(prompt);
}

Key readMenuKey(Console& con) {
    con.setColor(AnswerColor);
    return con.pollKey();
}

}  // namespace tavoril
