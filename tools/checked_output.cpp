#include "checked_output.h"

#include "system_io.h"

#include <algorithm>
#include <cerrno>

namespace batch {

bool CheckedOutput::Flush()
{
    const std::size_t recordsEnd = recordEnds_.empty() ? 0 : recordEnds_.back();
    std::size_t done = 0;
    while (error_ == 0 && done < recordsEnd) {
        const long n = WriteSome(fd_, buffer_.data() + done, recordsEnd - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0)
            error_ = errno;
        else if (n == 0)
            error_ = EIO; // no progress and no error: never seen, but never loop on it
    }
    // A record written in part (a quoted field's line break or a lone "\r" is no record's
    // end) is taken back where it can.
    if (error_ != 0 && done > 0) {
        const auto after = std::upper_bound(recordEnds_.begin(), recordEnds_.end(), done);
        CutOffTail(fd_, done - (after == recordEnds_.begin() ? 0 : *(after - 1)));
    }
    buffer_.clear();
    recordEnds_.clear();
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
