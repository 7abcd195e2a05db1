#include "run/local_time.hpp"

#include <chrono>
#include <ctime>

namespace tavoril {

std::string localTimeText(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

std::string localDate() { return localTimeText("%m-%d-%Y"); }

std::int64_t microsecondsNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

}  // namespace tavoril
