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

}  // namespace tavoril
