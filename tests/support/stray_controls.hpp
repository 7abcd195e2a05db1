#pragma once
// Control bytes on the wire that the renderer did not mean. It sends CR,
// LF and BS as cursor moves and ESC only to open one of its own sequences
// (ESC [, an optional ?, digits and semicolons, one final letter of
// m H J K A B C D l h n, the last for its question of the terminal's
// rows); any other byte below 32, a DEL, or an ESC that
// opens something else came from the text and could drive the caller's
// terminal.

#include <string>
#include <string_view>

namespace tavoril::test {

// The length of the renderer's sequence at bytes[i] (an ESC), 0 for none.
inline std::size_t rendererSequence(std::string_view bytes, std::size_t i) {
    std::size_t j = i + 1;
    if (j >= bytes.size() || bytes[j] != '[') return 0;
    ++j;
    if (j < bytes.size() && bytes[j] == '?') ++j;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
    if (j >= bytes.size() || std::string_view("mHJKABCDlhn").find(bytes[j]) == std::string_view::npos) return 0;
    return j + 1 - i;
}

// "" when every control byte is one the renderer meant; otherwise the first
// few that are not, with their offsets.
inline std::string strayControls(std::string_view bytes) {
    std::string stray;
    int found = 0;
    for (std::size_t i = 0; i < bytes.size() && found < 8; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 27) {
            if (const std::size_t length = rendererSequence(bytes, i)) {
                i += length - 1;
                continue;
            }
        } else if ((b >= 32 && b != 127) || b == '\r' || b == '\n' || b == '\b') {
            continue;
        }
        stray += "byte " + std::to_string(b) + " at " + std::to_string(i) + "; ";
        ++found;
    }
    return stray;
}

}  // namespace tavoril::test
