#pragma once
// Keys as the tests write them: a character key as its byte, an extended
// key as NUL and its scan code, no key as "".

#include <ostream>
#include <string>

#include "terminal/key_decoder.hpp"

namespace tavoril {

inline std::string spelled(const Key& key) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto ch = static_cast<char>(byte);
        if (key.is(ch)) return std::string(1, ch);
        if (key == Key::extended(ch)) return std::string{'\0', ch};
    }
    return "";
}

// How a failed comparison shows a key.
inline void PrintTo(const Key& key, std::ostream* out) {
    for (char ch : spelled(key)) *out << "\\x" << std::hex << static_cast<int>(static_cast<unsigned char>(ch)) << std::dec;
}

}  // namespace tavoril
