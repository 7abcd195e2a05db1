#pragma once
// The error number a program path ends with, or 0 when it ends normally.

#include "common/failure.hpp"

namespace tavoril::test {

template <class Body>
int failureCode(Body&& body) {
    try {
        body();
    } catch (const ProgramFailure& failure) {
        return failure.code();
    }
    return 0;
}

}  // namespace tavoril::test
