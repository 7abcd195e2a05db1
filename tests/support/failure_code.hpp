#pragma once
// The error number a program path ends with, or 0 when it ends normally.
// A failure drops the files left open, as main() does.

#include "run/failure.hpp"
#include "files/text_file.hpp"

namespace tavoril::test {

template <class Body>
int failureCode(Body&& body) {
    try {
        body();
    } catch (const ProgramFailure& failure) {
        TextFile::abandonAll();
        return failure.code();
    }
    return 0;
}

}  // namespace tavoril::test
