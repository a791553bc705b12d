#include "checked_output.h"

#include "system_io.h"

#include <cerrno>

namespace batch {

bool CheckedOutput::Flush()
{
    std::size_t done = 0;
    while (error_ == 0 && done < recordsEnd_) {
        const long n = WriteSome(fd_, buffer_.data() + done, recordsEnd_ - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0)
            error_ = errno;
        else if (n == 0)
            error_ = EIO; // no progress and no error: never seen, but never loop on it
    }
    // The buffer holds whole lines only: a line written in part is taken back where it can.
    if (error_ != 0 && done > 0 && buffer_[done - 1] != '\n') {
        const std::size_t lastEnd = buffer_.rfind('\n', done - 1);
        CutOffTail(fd_, lastEnd == std::string::npos ? done : done - lastEnd - 1);
    }
    buffer_.clear();
    recordsEnd_ = 0;
    return error_ == 0;
}

bool CheckedOutput::Close()
{
    Flush();
    if (fd_ >= 0) {
        // After close() the descriptor is gone whatever it returned: never retried (EINTR too).
        if (CloseFile(fd_) != 0 && error_ == 0 && errno != EINTR)
            error_ = errno;
        fd_ = -1;
    }
    return error_ == 0;
}

} // namespace batch
