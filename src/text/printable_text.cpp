#include "text/printable_text.hpp"

namespace tavoril {

std::string printableText(std::string_view text) {
    std::string shown(text);
    for (char& ch : shown) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 32 || byte == 127) ch = '?';
    }
    return shown;
}

std::string quotedAlias(std::string_view alias) { return '"' + printableText(alias) + '"'; }

}  // namespace tavoril
