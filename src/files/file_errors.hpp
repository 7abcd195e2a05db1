#pragma once
// The error numbers of the failure report that a file call's errno stands
// for (run/failure.hpp has the numbers and the report).

#include <string>

namespace tavoril {

// The error number that an errno of opening `path` stands for. A missing
// file is 53, but 76 when the folder it should be in is missing too.
int errorForOpen(int err, const std::string& path);
// The error number of a failed write, sync or rename.
int errorForWrite(int err);

}  // namespace tavoril
