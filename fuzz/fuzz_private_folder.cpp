// The readers take their files from the current directory: every target
// that reads files runs in a private folder of its own.

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tavoril::fuzz::enterPrivateFolder();
    return 0;
}
