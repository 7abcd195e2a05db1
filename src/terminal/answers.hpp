#pragma once
// How every screen reads what the caller answers: after its question, in
// the answer colour. A typed answer is echoed in it, and a menu takes
// its keys in it though they are not echoed; what the screen shows next
// without a colour of its own (a progress mark, a failure report) is in
// it too.

#include <string>
#include <string_view>

#include "terminal/console.hpp"
#include "terminal/key_decoder.hpp"

namespace tavoril {

inline constexpr int AnswerColor = color::Yellow;

// A line typed after `prompt`, which is written as it is (Console::lineInput).
std::string readAnswer(Console& con, std::string_view prompt);
// The same, each character echoed as an asterisk: for passwords.
std::string readSecretAnswer(Console& con, std::string_view prompt);
// A typed line read as a number (parseNumber).
float readNumberAnswer(Console& con, std::string_view prompt);
// The next key of a menu that asks "Which option" (the edit menu, the
// configuration's summary). The viewer and the list's page pause ask
// nothing: they take their keys as they come (Console::pollKey).
Key readMenuKey(Console& con);

}  // namespace tavoril
