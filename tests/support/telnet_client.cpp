#include "telnet_client.hpp"

namespace tavoril::test {

namespace telnet {

std::string command(unsigned char cmd, unsigned char option) {
    return {static_cast<char>(Iac), static_cast<char>(cmd), static_cast<char>(option)};
}

std::string windowSize(int columns, int rows) {
    std::string sb = {static_cast<char>(Iac), static_cast<char>(Sb), static_cast<char>(Naws)};
    for (int value : {columns, rows}) {
        for (unsigned char byte : {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)}) {
            sb += static_cast<char>(byte);
            if (byte == Iac) sb += static_cast<char>(Iac);
        }
    }
    return sb + static_cast<char>(Iac) + static_cast<char>(Se);
}

}  // namespace telnet

namespace {

const char* name(unsigned char cmd) {
    switch (cmd) {
    case telnet::Will: return "WILL";
    case telnet::Wont: return "WONT";
    case telnet::Do: return "DO";
    default: return "DONT";
    }
}

}  // namespace

std::string TelnetClient::take(std::string_view wire, std::string& answers) {
    std::string data;
    pending_ += wire;
    std::size_t i = 0;
    while (i < pending_.size()) {
        const auto byte = static_cast<unsigned char>(pending_[i]);
        if (byte != telnet::Iac) {
            // CR NUL, as NVT sends a lone CR, is a CR on the screen.
            const bool padding = byte == 0 && !data.empty() && data.back() == '\r';
            if (!padding) data += pending_[i];
            ++i;
            continue;
        }
        if (i + 1 >= pending_.size()) break;
        const auto cmd = static_cast<unsigned char>(pending_[i + 1]);
        if (cmd == telnet::Iac) {
            data += pending_[i];
            i += 2;
        } else if (cmd >= telnet::Will && cmd <= telnet::Dont) {
            if (i + 2 >= pending_.size()) break;
            negotiate(cmd, static_cast<unsigned char>(pending_[i + 2]), answers);
            i += 3;
        } else if (cmd == telnet::Sb) {
            const std::size_t end = pending_.find(std::string{static_cast<char>(telnet::Iac), static_cast<char>(telnet::Se)}, i + 2);
            if (end == std::string::npos) break;
            i = end + 2;
        } else {
            i += 2;
        }
    }
    pending_.erase(0, i);
    return data;
}

void TelnetClient::negotiate(unsigned char cmd, unsigned char option, std::string& answers) {
    heard_.push_back(std::string(name(cmd)) + " " + std::to_string(option));
    using namespace telnet;
    if (cmd == Will) {
        const bool yes = option == Echo || option == Sga || (option == Binary && agrees_.binary);
        answers += command(yes ? Do : Dont, option);
        if (option == Echo) echoesItself_ = !yes;
        if (option == Binary) takesBinary_ = yes;
    } else if (cmd == Do) {
        const bool yes = (option == Binary && agrees_.binary) || (option == Naws && agrees_.naws);
        answers += command(yes ? Will : Wont, option);
        if (option == Binary) sendsBinary_ = yes;
        if (option == Naws && yes) answers += windowSize(agrees_.columns, agrees_.rows);
    } else if (cmd == Wont) {
        if (option == Echo) echoesItself_ = true;
        if (option == Binary) takesBinary_ = false;
    } else if (option == Binary) {
        sendsBinary_ = false;
    }
}

std::string TelnetClient::encode(std::string_view keys) const {
    std::string out;
    for (char ch : keys) {
        out += ch;
        if (static_cast<unsigned char>(ch) == telnet::Iac) out += ch;
        if (ch == '\r' && !sendsBinary_) out += '\0';
    }
    return out;
}

}  // namespace tavoril::test
