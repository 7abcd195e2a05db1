#pragma once
// Bytes written to a descriptor: the one write loop of the programs, for
// the data files, the logs and the caller's line alike. A write that a
// signal interrupts goes on, and a file-size limit is a failed write
// (EFBIG), never the end of the process: SIGXFSZ is ignored from the first
// write on.

#include <cstddef>
#include <functional>
#include <string_view>

namespace tavoril {

// Writes the bytes until all are written or a write fails, and returns how
// many it wrote; where that is fewer, errno says why. A descriptor that
// takes nothing fails as a full disk (ENOSPC). Where a non-blocking
// descriptor is full, `whenFull` waits for room and says whether to go
// on; without it that is a failure (EAGAIN).
std::size_t writeAll(int fd, std::string_view bytes, const std::function<bool()>& whenFull = {});

}  // namespace tavoril
