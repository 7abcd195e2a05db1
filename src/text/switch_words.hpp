#pragma once
// The command tails that are the door's maintenance switches, as a tail
// spells them: five in capitals, matched as written, and /import in any
// letter case. The door runs them (door_switches.hpp); both programs
// refuse an alias taken from the drop file that spells one, since that
// caller would meet a switch wherever his alias became a tail.

#include <algorithm>
#include <string_view>

#include "text/case_conv.hpp"

namespace tavoril {

enum class LetterCase { Exact, Any };

struct SwitchWord {
    std::string_view text;
    LetterCase letterCase;
};

namespace switch_word {
inline constexpr SwitchWord Install{"/INSTALL", LetterCase::Exact};
inline constexpr SwitchWord Config{"/CONFIG", LetterCase::Exact};
inline constexpr SwitchWord Upgrade01{"/0.1 UPGRADE", LetterCase::Exact};
inline constexpr SwitchWord Upgrade04{"/0.4 UPGRADE", LetterCase::Exact};
inline constexpr SwitchWord Upgrade08{"/0.8 UPGRADE", LetterCase::Exact};
inline constexpr SwitchWord Import{"/import", LetterCase::Any};
inline constexpr SwitchWord All[] = {Install, Config, Upgrade01, Upgrade04, Upgrade08, Import};
}  // namespace switch_word

inline bool spells(std::string_view tail, const SwitchWord& word) {
    if (word.letterCase == LetterCase::Exact) return tail == word.text;
    return toLower437(tail) == toLower437(word.text);
}

inline bool spellsAnySwitch(std::string_view tail) {
    return std::ranges::any_of(switch_word::All, [&](const SwitchWord& word) { return spells(tail, word); });
}

}  // namespace tavoril
