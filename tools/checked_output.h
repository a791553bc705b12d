// Standard output for the batch scorer: buffered, every write checked.
#pragma once

#include "text_encodings.h"

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Collects text and writes it to a file descriptor in large pieces. The first failed
// write (or close) is kept; from then on nothing more is written, and the caller stops.
class CheckedOutput {
public:
    explicit CheckedOutput(int fd) : fd_(fd) {}
    CheckedOutput(const CheckedOutput&) = delete;
    CheckedOutput& operator=(const CheckedOutput&) = delete;

    // Text is given in UTF-8; from here on written in Windows-1251 (a character it has not
    // as "?") or UTF-8 again.
    void WriteWindows1251(bool windows1251) { windows1251_ = windows1251; }

    // May throw std::bad_alloc; the record it belongs to is then never written (see Flush).
    void Write(std::string_view text)
    {
        if (windows1251_)
            AppendAsWindows1251(buffer_, text);
        else
            buffer_.append(text);
    }
    // The bytes gathered and not yet written, and a change to them within the record not yet
    // ended (a length written ahead of what it measures): text as given, never converted.
    std::size_t Pending() const { return buffer_.size(); }
    void Patch(std::size_t at, std::string_view bytes) { buffer_.replace(at, bytes.size(), bytes); }

    // Called after each whole record (a line, or a table's record of several lines): writes
    // out once enough has gathered, so that what has been written always ends with a whole
    // record.
    void EndRecord()
    {
        recordEnds_.push_back(buffer_.size());
        if (buffer_.size() >= kBufferSize)
            Flush();
    }

    // Writes out every whole record collected and drops a record left unfinished (memory
    // ran out while it was being put together); false once any write has failed.
    bool Flush();
    // Flushes, then closes the descriptor, whose error (a delayed write on a network file
    // system, say) counts too.
    bool Close();

    bool Failed() const { return error_ != 0; }
    int Error() const { return error_; } // an errno value, 0 while all is well

private:
    static constexpr std::size_t kBufferSize = 1 << 16;
    std::string buffer_;
    std::vector<std::size_t> recordEnds_; // where each whole record in buffer_ ends
    bool windows1251_ = false;
    int fd_;
    int error_ = 0;
};

} // namespace batch
