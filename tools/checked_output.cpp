#include "checked_output.h"

#include "system_io.h"

#include <cerrno>

namespace batch {

bool CheckedOutput::Flush()
{
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
        const long n = WriteSome(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0)
            error_ = errno;
        else if (n == 0)
            error_ = EIO; // no progress and no error: never seen, but never loop on it
    }
    buffer_.clear();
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
