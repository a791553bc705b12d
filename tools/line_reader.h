// Lines of one input for the batch scorer, read straight from a file descriptor.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace batch {

// The longest line kept, in bytes of UTF-8 without its line end: far
// above any real lifter's line, small enough that memory stays bounded whatever comes in.
inline constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

// How an input is encoded, as read.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1251 };
// What the user said of it: Detect, or one forced by --encoding.
enum class EncodingChoice { Detect, Utf8, Utf16, Windows1251 };

// Splits one input into lines at "\n", "\r\n" or a lone "\r" (a last line without its
// end still counts). A UTF-8 byte-order mark at the start is skipped; an input that starts
// with the UTF-16LE or UTF-16BE mark, or whose first line looks like UTF-16 without one,
// is decoded and its lines given as UTF-8 (a unit that is no character becomes U+FFFD).
// Where asked (a table, whose first line is its header), a first line that is not UTF-8
// but reads as Windows-1251 Cyrillic makes the input Windows-1251, decoded to UTF-8 too.
// Memory stays within about kMaxLineBytes plus a read's worth: a longer line is read
// through to its end and reported as TooLong.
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

    // Told the bytes of a line too long to keep as they are dropped (a table follows its
    // quotes through them), each byte once.
    class DroppedBytes {
    public:
        virtual void Dropped(std::string_view bytes) = 0;

    protected:
        ~DroppedBytes() = default;
    };

    struct Options {
        EncodingChoice encoding = EncodingChoice::Detect;
        bool windows1251FromFirstLine = false;
        DroppedBytes* dropped = nullptr;
    };

    LineReader(int fd, Waiter& waiter) : LineReader(fd, waiter, Options()) {}
    LineReader(int fd, Waiter& waiter, const Options& options);

    Result Next(std::string_view& line);
    int Error() const { return error_; }
    // How the last line given ended: "\n", "\r\n", "\r", or "" for a last line without one.
    std::string_view LineEnd() const { return lineEnd_; }
    // Whether this call skipped a "\n" that came after the last line was given as ended by
    // a lone "\r" (the "\r" was the last byte then): that line's end was "\r\n" after all.
    bool NewlineCompletedLastLineEnd() const { return newlineAfterLineEnd_; }
    // Whether the input started with a byte-order mark (UTF-8 or UTF-16), once a line came.
    bool HadByteOrderMark() const { return hadByteOrderMark_; }
    // The input's encoding, once a line came.
    TextEncoding Encoding() const { return encoding_; }

private:
    // Appends decoded text after end_; 1 when some came, 0 at the end, -1 on an error,
    // -2 when stopped.
    int Fill();
    void MakeRoom(std::size_t bytes);
    void Decode(bool atEnd);
    void DecodeUtf16(bool atEnd);
    bool DetectEncoding(bool atEnd);
    bool SkipByteOrderMark(bool atEnd, bool& waiting);
    void Drop(std::size_t begin, std::size_t end);

    int fd_;
    Waiter& waiter_;
    Options options_;
    bool encodingKnown_ = false;
    TextEncoding encoding_ = TextEncoding::Utf8;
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
