// Lines of one input for the batch scorer, read straight from a file descriptor.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace batch {

// The longest line kept, in bytes of UTF-8 without its line end: far
// above any real lifter's line, small enough that memory stays bounded whatever comes in.
inline constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

// Splits one input into lines at "\n", "\r\n" or a lone "\r" (a last line without its
// end still counts). A UTF-8 byte-order mark at the start is skipped; an input that starts
// with the UTF-16LE or UTF-16BE mark, or whose first line looks like UTF-16 without one,
// is decoded and its lines given as UTF-8 (a unit that is no character becomes U+FFFD). Memory stays within about kMaxLineBytes
// plus a read's worth: a longer line is read through to its end and reported as TooLong.
class LineReader {
public:
    enum class Result {
        Line,    // `line` holds it, valid until the next call
        TooLong, // a line longer than kMaxLineBytes was skipped
        End,     // the input is over
        Error,   // a read failed: Error() tells why; the input is over
        Stopped, // the caller's BeforeWait returned false
    };

    // Called before a read that would have to wait for more input, so that everything
    // scored so far can be shown first; returning false stops the reading.
    class Waiter {
    public:
        virtual bool BeforeWait() = 0;

    protected:
        ~Waiter() = default;
    };

    LineReader(int fd, Waiter& waiter);

    Result Next(std::string_view& line);
    int Error() const { return error_; }
    // How the last line given ended: "\n", "\r\n", "\r", or "" for a last line without one.
    std::string_view LineEnd() const { return lineEnd_; }
    // Whether this call skipped a "\n" that came after the last line was given as ended by
    // a lone "\r" (the "\r" was the last byte then): that line's end was "\r\n" after all.
    bool NewlineCompletedLastLineEnd() const { return newlineAfterLineEnd_; }
    // Whether the input started with a byte-order mark (UTF-8 or UTF-16), once a line came.
    bool HadByteOrderMark() const { return hadByteOrderMark_; }

private:
    enum class Encoding { Unknown, Utf8, Utf16LE, Utf16BE };

    // Appends decoded text after end_; 1 when some came, 0 at the end, -1 on an error,
    // -2 when stopped.
    int Fill();
    void MakeRoom(std::size_t bytes);
    static Encoding LooksLikeUtf16(const unsigned char* bytes, std::size_t firstNewline, std::size_t size);
    void Decode(bool atEnd);
    bool DetectEncoding(bool atEnd);

    int fd_;
    Waiter& waiter_;
    Encoding encoding_ = Encoding::Unknown;
    std::vector<char> raw_;          // bytes as read, not yet decoded
    std::size_t rawSize_ = 0;
    std::vector<char> text_;         // decoded UTF-8: the line so far starts at begin_
    std::size_t begin_ = 0, end_ = 0, scanned_ = 0;
    bool skipping_ = false; // in a line that has already grown too long
    bool afterNewline_ = false; // the last line given ended in "\n"
    bool skipNewline_ = false;  // it ended in a "\r" that was the last byte so far
    bool lastReadFilled_ = true;
    bool inputEnded_ = false; // read() has returned 0
    bool ended_ = false;      // and every line before it has been given
    int error_ = 0;
    std::string_view lineEnd_;
    bool hadByteOrderMark_ = false;
    bool newlineAfterLineEnd_ = false;
};

} // namespace batch
