#include "run/node_settings.hpp"

#include <cstdlib>

namespace tavoril {

namespace {

std::optional<std::string> setting(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::optional<std::string> nodeDropFile() { return setting("TAVORIL_DROP_FILE"); }

std::optional<std::string> nodeAliasLine() { return setting("TAVORIL_ALIAS_LINE"); }

std::optional<std::chrono::minutes> nodeIdleLimit() {
    const std::optional<std::string> value = setting("TAVORIL_IDLE_MINUTES");
    if (!value) return DefaultIdleLimit;
    return parseIdleMinutes(*value);
}

std::optional<std::chrono::minutes> parseIdleMinutes(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.empty() || text.size() > 2) return std::nullopt;
    int n = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        n = n * 10 + (ch - '0');
    }
    if (n < 1 || n > 60) return std::nullopt;
    return std::chrono::minutes(n);
}

bool nodeUtf8Screens() { return setting("TAVORIL_UTF8") == "1"; }

}  // namespace tavoril
