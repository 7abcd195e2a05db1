#include "terminal/telnet_terminal.hpp"

#include <libtelnet.h>

#ifndef TAVORIL_TELNET_LINKED
#include <dlfcn.h>
#endif

#include <new>
#include <stdexcept>
#include <string_view>

#include "terminal/caller_gone.hpp"

namespace tavoril {

namespace {

// What we offer and what we take. The client's own echo, its binary mode
// and its window size are welcome; everything else is refused.
const telnet_telopt_t Options[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

// libtelnet reports a subnegotiation longer than its buffer from this
// function; from then on it takes the rest of it for data.
constexpr std::string_view SubnegotiationCut = "_buffer_byte";

// In NVT mode a CR goes with LF or NUL; binary mode takes it alone.
std::string withNvtCarriageReturns(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) out += '\0';
    }
    return out;
}

// libtelnet's calls. The programs open the library only for a caller's
// socket: a start on a terminal line then maps and binds the C library
// alone, a good part of what a start costs (docs/performance.md). A
// whole-static build has it linked in.
struct TelnetCalls {
    decltype(&telnet_init) init = nullptr;
    decltype(&telnet_free) free = nullptr;
    decltype(&telnet_negotiate) negotiate = nullptr;
    decltype(&telnet_send) send = nullptr;
    decltype(&telnet_recv) recv = nullptr;
};

struct TelnetLibrary {
    TelnetCalls calls;
    std::string failure;  // why it could not be loaded; empty when it was
};

#ifdef TAVORIL_TELNET_LINKED

TelnetLibrary openLibrary() { return {{telnet_init, telnet_free, telnet_negotiate, telnet_send, telnet_recv}, {}}; }

#else

// Debian's libtelnet2 holds it; the package depends on that.
constexpr const char* LibraryName = "libtelnet.so.2";

template <class Call>
bool lookUp(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    return call != nullptr;
}

// Opened for good: the run keeps it to its end.
TelnetLibrary openLibrary() {
    TelnetLibrary library;
    void* handle = ::dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    TelnetCalls& c = library.calls;
    if (handle && lookUp(handle, "telnet_init", c.init) && lookUp(handle, "telnet_free", c.free) &&
        lookUp(handle, "telnet_negotiate", c.negotiate) && lookUp(handle, "telnet_send", c.send) &&
        lookUp(handle, "telnet_recv", c.recv)) {
        return library;
    }
    const char* error = ::dlerror();
    library.failure = std::string("The caller's socket needs ") + LibraryName +
                      " (Debian's libtelnet2), which could not be loaded" +
                      (error ? std::string(": ") + error : std::string()) + "; not started";
    return library;
}

#endif

const TelnetLibrary& library() {
    static const TelnetLibrary loaded = openLibrary();
    return loaded;
}

const TelnetCalls& calls() {
    if (!library().failure.empty()) throw std::runtime_error(library().failure);
    return library().calls;
}

}  // namespace

std::optional<std::string> TelnetTerminal::libraryMissing() {
    if (library().failure.empty()) return std::nullopt;
    return library().failure;
}

TelnetTerminal::TelnetTerminal(Terminal& line)
    : line_(line), telnet_(calls().init(Options, onEvent, 0, this), calls().free) {
    if (!telnet_) throw std::bad_alloc();
    const auto negotiate = calls().negotiate;
    negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_ECHO);
    negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_SGA);
    negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
    negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
    negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_NAWS);
}

TelnetTerminal::~TelnetTerminal() = default;

void TelnetTerminal::write(std::string_view bytes) {
    if (binaryOut_) {
        calls().send(telnet_.get(), bytes.data(), bytes.size());
        return;
    }
    const std::string nvt = withNvtCarriageReturns(bytes);
    calls().send(telnet_.get(), nvt.data(), nvt.size());
}

void TelnetTerminal::flush() { line_.flush(); }

std::string TelnetTerminal::read(std::optional<Clock::duration> timeout) {
    if (compressing_) throw CallerGone();
    keys_.clear();
    answered_ = false;
    const std::string bytes = line_.read(timeout);
    calls().recv(telnet_.get(), bytes.data(), bytes.size());
    if (answered_) line_.flush();
    if (compressing_) throw CallerGone();
    return std::move(keys_);
}

Clock::time_point TelnetTerminal::now() { return line_.now(); }

void TelnetTerminal::onEvent(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<TelnetTerminal*>(self)->handle(*event);
}

void TelnetTerminal::handle(const telnet_event_t& event) {
    switch (event.type) {
    case TELNET_EV_DATA:
        if (!droppingRest_ && !compressing_) keys_.append(event.data.buffer, event.data.size);
        break;
    case TELNET_EV_SEND:
        line_.write(std::string_view(event.data.buffer, event.data.size));
        answered_ = true;
        break;
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
        if (event.neg.telopt == TELNET_TELOPT_BINARY) binaryOut_ = event.type == TELNET_EV_DO;
        break;
    case TELNET_EV_SUBNEGOTIATION:
        noteSubnegotiation(event.sub.telopt, std::string_view(event.sub.buffer, event.sub.size));
        break;
    case TELNET_EV_IAC:
        if (event.iac.cmd == TELNET_SE) droppingRest_ = false;
        break;
    case TELNET_EV_WARNING:
    case TELNET_EV_ERROR:
        if (event.error.func != nullptr && event.error.func == SubnegotiationCut) droppingRest_ = true;
        break;
    case TELNET_EV_COMPRESS:
        compressing_ = true;
        break;
    default:
        break;
    }
}

// NAWS: width and height, two bytes each, high byte first; a height of 0
// says nothing.
void TelnetTerminal::noteSubnegotiation(unsigned char option, std::string_view data) {
    if (option != TELNET_TELOPT_NAWS || data.size() != 4) return;
    const int height = static_cast<unsigned char>(data[2]) << 8 | static_cast<unsigned char>(data[3]);
    if (height > 0) rows_ = height;
}

}  // namespace tavoril
