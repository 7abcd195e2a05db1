#pragma once
// How a program ends when something it cannot handle happens: a missing or
// short file, a full table, a full disk. The program logic never checks for
// these itself; it calls fail() and only main() catches what it throws.

#include <stdexcept>
#include <string>
#include <utility>

namespace tavoril {

// The error numbers of the failure report.
enum ErrorCode : int {
    ErrSubscriptOutOfRange = 9,
    ErrFileNotFound = 53,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrBadFileName = 64,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
};

class ProgramFailure : public std::exception {
public:
    ProgramFailure(int code, std::string where);
    int code() const { return code_; }
    const std::string& where() const { return where_; }
    const char* what() const noexcept override { return where_.c_str(); }

private:
    int code_;
    std::string where_;
};

// The run was refused, not failed. main() ends the program with `status`
// and nothing written, and logs `why` as a failure report is, for whoever
// reads the log rather than the screen; it shows `why` on the screen too
// unless the screen has said it already (`shown`).
class RunRefused : public std::exception {
public:
    RunRefused(int status, std::string why, bool shown = true)
        : status_(status), why_(std::move(why)), shown_(shown) {}
    int status() const { return status_; }
    bool shown() const { return shown_; }
    const char* what() const noexcept override { return why_.c_str(); }

private:
    int status_;
    std::string why_;
    bool shown_;
};

// Names the operation a failure is reported at. While one is alive, a
// failure deep inside it (a file read, a table index) reports the innermost
// site's name instead of its own, so the SYSOP reads "readConfig" rather
// than "readLine".
class FailureSite {
public:
    explicit FailureSite(const char* name);
    ~FailureSite();
    FailureSite(const FailureSite&) = delete;
    FailureSite& operator=(const FailureSite&) = delete;

    static const char* current();

private:
    const char* name_;
    const FailureSite* outer_;
};

// Throws the failure; main() drops every file left open.
[[noreturn]] void fail(int code, const std::string& where);

// The text of the report: "Error 53 at pgm-ctr: readConfig".
std::string failureReport(const ProgramFailure& failure);

}  // namespace tavoril
