#include "line_reader.h"

#include "system_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace batch {
namespace {

constexpr std::size_t kReadSize = 1 << 16;

char* AppendUtf8(char* out, unsigned code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

constexpr unsigned kReplacement = 0xFFFD;

} // namespace

LineReader::LineReader(int fd, Waiter& waiter) : fd_(fd), waiter_(waiter), raw_(kReadSize), text_(kReadSize * 2) {}

LineReader::Result LineReader::Next(std::string_view& line)
{
    newlineAfterLineEnd_ = false;
    for (;;) {
        // A "\r" given as a line end when it was the last byte so far: a "\n" right after
        // it belongs to it.
        if (skipNewline_ && begin_ < end_) {
            skipNewline_ = false;
            if (text_[begin_] == '\n') {
                begin_ = scanned_ = begin_ + 1;
                afterNewline_ = true;
                newlineAfterLineEnd_ = true;
            }
        }
        // The line ends at the first "\n" or "\r"; a "\r" right before a "\n" ends it with
        // that "\n". A "\r" that is the last byte so far ends it at once, so that a slow
        // producer's line is scored without waiting for the next one, and a "\n" that
        // comes next is skipped then.
        const char* data = text_.data();
        const auto* newline = static_cast<const char*>(std::memchr(data + scanned_, '\n', end_ - scanned_));
        const std::size_t stop = newline != nullptr ? static_cast<std::size_t>(newline - data) : end_;
        const auto* cr = static_cast<const char*>(std::memchr(data + scanned_, '\r', stop - scanned_));
        std::size_t lineEnd = 0, next = 0;
        bool found = false;
        if (cr != nullptr) {
            const std::size_t r = static_cast<std::size_t>(cr - data);
            found = true;
            lineEnd = r;
            next = r + 1 < end_ && data[r + 1] == '\n' ? r + 2 : r + 1;
            skipNewline_ = r + 1 == end_;
        } else if (newline != nullptr) {
            found = true;
            lineEnd = stop;
            next = stop + 1;
        } else {
            scanned_ = end_;
        }
        if (found) {
            const std::size_t begin = begin_;
            const bool tooLong = skipping_ || lineEnd - begin > kMaxLineBytes;
            begin_ = scanned_ = next;
            afterNewline_ = data[next - 1] == '\n';
            lineEnd_ = next - lineEnd == 2 ? "\r\n" : afterNewline_ ? "\n" : "\r";
            skipping_ = false;
            if (tooLong)
                return Result::TooLong;
            line = std::string_view(data + begin, lineEnd - begin);
            return Result::Line;
        }
        if (end_ - begin_ > kMaxLineBytes)
            skipping_ = true;
        if (skipping_) // the line is lost anyway: keep nothing of it
            begin_ = scanned_ = end_ = 0;
        if (ended_) {
            const bool tooLong = skipping_ || end_ - begin_ > kMaxLineBytes;
            skipping_ = false;
            // A lone NUL after the last line end is the rest of a UTF-16LE "\n\0" that
            // was not recognised: no line of its own.
            const bool nulAfterLineEnd = end_ - begin_ == 1 && text_[begin_] == '\0' && afterNewline_;
            if ((begin_ == end_ || nulAfterLineEnd) && !tooLong)
                return Result::End;
            line = std::string_view(text_.data() + begin_, end_ - begin_);
            lineEnd_ = "";
            begin_ = scanned_ = end_;
            return tooLong ? Result::TooLong : Result::Line;
        }
        switch (Fill()) {
        case 0:
            ended_ = true;
            break;
        case -1:
            ended_ = true;
            skipping_ = false;
            begin_ = scanned_ = end_ = 0; // a line cut by the error is not scored
            return Result::Error;
        case -2:
            return Result::Stopped;
        default:
            break;
        }
    }
}

int LineReader::Fill()
{
    if (!inputEnded_) {
        if (!InputReady(fd_, lastReadFilled_) && !waiter_.BeforeWait())
            return -2;
        const std::size_t room = raw_.size() - rawSize_;
        const long n = ReadSome(fd_, raw_.data() + rawSize_, room);
        if (n < 0) {
            error_ = errno;
            return -1;
        }
        if (n == 0)
            inputEnded_ = true;
        rawSize_ += static_cast<std::size_t>(n);
        lastReadFilled_ = static_cast<std::size_t>(n) == room;
    }
    if (encoding_ == Encoding::Unknown && !DetectEncoding(inputEnded_))
        return 1;
    const std::size_t before = end_;
    Decode(inputEnded_);
    return end_ > before || !inputEnded_ ? 1 : 0;
}

// Decides once enough of the start has come: a byte-order mark, UTF-16 without one (its
// first line end "\n\0" or "\0\n" in step with the text's NUL bytes), or plain UTF-8.
bool LineReader::DetectEncoding(bool atEnd)
{
    const auto* b = reinterpret_cast<const unsigned char*>(raw_.data());
    const bool full = rawSize_ == raw_.size();
    std::size_t mark = 0;
    if (rawSize_ >= 1 && b[0] == 0xEF) {
        if (rawSize_ < 3 && !atEnd)
            return false;
        encoding_ = Encoding::Utf8;
        if (rawSize_ >= 3 && b[1] == 0xBB && b[2] == 0xBF)
            mark = 3;
    } else if (rawSize_ >= 1 && (b[0] == 0xFF || b[0] == 0xFE)) {
        if (rawSize_ < 2 && !atEnd)
            return false;
        encoding_ = Encoding::Utf8;
        if (rawSize_ >= 2 && b[0] == 0xFF && b[1] == 0xFE)
            encoding_ = Encoding::Utf16LE, mark = 2;
        else if (rawSize_ >= 2 && b[0] == 0xFE && b[1] == 0xFF)
            encoding_ = Encoding::Utf16BE, mark = 2;
    } else {
        if (rawSize_ == 0 && !atEnd)
            return false;
        // Waits only while it matters: text without a NUL byte is UTF-8 at once, so that
        // a slow producer's first line is scored as soon as it has come.
        const bool more = !atEnd && !full;
        const bool anyNul = std::memchr(b, '\0', rawSize_) != nullptr;
        const auto* newline = static_cast<const unsigned char*>(std::memchr(b, '\n', rawSize_));
        if (newline == nullptr && more && (anyNul || std::memchr(b, '\r', rawSize_) == nullptr))
            return false; // no line can be given before its end anyway
        const std::size_t at = newline != nullptr ? static_cast<std::size_t>(newline - b) : rawSize_;
        if (at % 2 == 0 && at + 1 >= rawSize_ && newline != nullptr && more && anyNul)
            return false; // is the byte after it a NUL?
        encoding_ = LooksLikeUtf16(b, at, rawSize_);
    }
    hadByteOrderMark_ = mark != 0;
    std::memmove(raw_.data(), raw_.data() + mark, rawSize_ - mark);
    rawSize_ -= mark;
    return true;
}

// UTF-16 of mostly ASCII text has a NUL in every other byte, which text in UTF-8 never
// has: the first line (up to the first "\n" byte at `at`, or all there is) decides.
// Little-endian when it ends in "\n\0" and its NULs are all at odd places, big-endian
// when it ends in "\0\n" and they are all at even places; it must have NULs of its own.
LineReader::Encoding LineReader::LooksLikeUtf16(const unsigned char* b, std::size_t at, std::size_t size)
{
    std::size_t evenNuls = 0, oddNuls = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (b[i] == 0)
            ++(i % 2 == 0 ? evenNuls : oddNuls);
    if (at == size) { // no line end in sight
        if (size % 2 != 0 || (evenNuls > 0) == (oddNuls > 0))
            return Encoding::Utf8;
        return oddNuls > 0 ? Encoding::Utf16LE : Encoding::Utf16BE;
    }
    if (at % 2 == 0 && oddNuls > 0 && evenNuls == 0 && (at + 1 == size || b[at + 1] == 0))
        return Encoding::Utf16LE;
    if (at % 2 == 1 && b[at - 1] == 0 && evenNuls > 1 && oddNuls == 0)
        return Encoding::Utf16BE;
    return Encoding::Utf8;
}

void LineReader::Decode(bool atEnd)
{
    if (encoding_ == Encoding::Utf8) {
        MakeRoom(rawSize_);
        std::memcpy(text_.data() + end_, raw_.data(), rawSize_);
        end_ += rawSize_;
        rawSize_ = 0;
        return;
    }
    // Two bytes give at most three of UTF-8, a surrogate pair's four give four, and a
    // lone last byte gives the three of U+FFFD.
    MakeRoom(rawSize_ / 2 * 3 + 3);
    const auto* b = reinterpret_cast<const unsigned char*>(raw_.data());
    const bool little = encoding_ == Encoding::Utf16LE;
    const auto unit = [&](std::size_t i) -> unsigned {
        return little ? b[i] | b[i + 1] << 8 : b[i] << 8 | b[i + 1];
    };
    char* out = text_.data() + end_;
    std::size_t i = 0;
    while (rawSize_ - i >= 2) {
        const unsigned u = unit(i);
        unsigned code = u;
        std::size_t used = 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (rawSize_ - i < 4) {
                if (!atEnd)
                    break; // its pair may come with the next read
                code = kReplacement;
            } else if (const unsigned low = unit(i + 2); low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                used = 4;
            } else {
                code = kReplacement;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            code = kReplacement;
        }
        out = AppendUtf8(out, code);
        i += used;
    }
    if (atEnd && i < rawSize_) {
        out = AppendUtf8(out, kReplacement);
        i = rawSize_;
    }
    std::memmove(raw_.data(), raw_.data() + i, rawSize_ - i);
    rawSize_ -= i;
    end_ = static_cast<std::size_t>(out - text_.data());
}

void LineReader::MakeRoom(std::size_t bytes)
{
    if (begin_ > 0) {
        std::memmove(text_.data(), text_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (text_.size() - end_ >= bytes)
        return;
    // Doubling, but never far past what the longest line needs; reserved exactly, since
    // resize() alone may double the capacity again past that.
    const std::size_t cap = kMaxLineBytes + 4 * kReadSize;
    std::size_t grown = text_.size() * 2;
    if (grown > cap / 2) // straight to the most, with only the smaller old buffer beside it
        grown = cap;
    const std::size_t size = std::max(end_ + bytes, std::min(grown, cap));
    text_.reserve(size);
    text_.resize(size);
}

} // namespace batch
