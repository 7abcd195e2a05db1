#include "run/failure.hpp"

#include <utility>

#include "text/numbers.hpp"

namespace tavoril {

namespace {

const FailureSite* innermostSite = nullptr;

}  // namespace

ProgramFailure::ProgramFailure(int code, std::string where) : code_(code), where_(std::move(where)) {}

FailureSite::FailureSite(const char* name) : name_(name), outer_(innermostSite) { innermostSite = this; }

FailureSite::~FailureSite() { innermostSite = outer_; }

const char* FailureSite::current() { return innermostSite != nullptr ? innermostSite->name_ : nullptr; }

void fail(int code, const std::string& where) {
    const char* site = FailureSite::current();
    throw ProgramFailure(code, site != nullptr ? std::string(site) : where);
}

std::string failureReport(const ProgramFailure& failure) {
    return "Error" + numberToText(static_cast<float>(failure.code())) + " at pgm-ctr: " + failure.where();
}

}  // namespace tavoril
