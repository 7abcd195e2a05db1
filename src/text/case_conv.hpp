#pragma once
// Letter case in code page 437: A-Z, a-z and the seven accented pairs.

#include <string>
#include <string_view>

namespace tavoril {

std::string toLower437(std::string_view text);
std::string toUpper437(std::string_view text);

}  // namespace tavoril
