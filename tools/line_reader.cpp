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

// The line from `begin` to `end` (its "\n" left out) is too long; a "\r" before the
// "\n" is part of the line end and does not count.
bool LineReader::TooLong(std::size_t begin, std::size_t end) const
{
    const std::size_t length = end - begin;
    return length > kMaxLineBytes && (length > kMaxLineBytes + 1 || text_[end - 1] != '\r');
}

LineReader::Result LineReader::Next(std::string_view& line)
{
    for (;;) {
        if (const void* found = std::memchr(text_.data() + scanned_, '\n', end_ - scanned_)) {
            const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
            const std::size_t begin = begin_;
            const bool tooLong = skipping_ || TooLong(begin, newline);
            begin_ = scanned_ = newline + 1;
            skipping_ = false;
            if (tooLong)
                return Result::TooLong;
            line = std::string_view(text_.data() + begin, newline - begin);
            return Result::Line;
        }
        scanned_ = end_;
        if (end_ - begin_ > kMaxLineBytes + 1) // too long even if it ends in "\r"
            skipping_ = true;
        if (skipping_) // the line is lost anyway: keep nothing of it
            begin_ = scanned_ = end_ = 0;
        if (ended_) {
            const bool tooLong = skipping_ || TooLong(begin_, end_);
            skipping_ = false;
            if (begin_ == end_ && !tooLong)
                return Result::End;
            line = std::string_view(text_.data() + begin_, end_ - begin_);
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

// Decides once enough of the start has come: a byte-order mark, or plain UTF-8.
bool LineReader::DetectEncoding(bool atEnd)
{
    const auto* b = reinterpret_cast<const unsigned char*>(raw_.data());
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
        encoding_ = Encoding::Utf8;
    }
    std::memmove(raw_.data(), raw_.data() + mark, rawSize_ - mark);
    rawSize_ -= mark;
    return true;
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
    // Doubling, but never far past what the longest line needs.
    const std::size_t cap = kMaxLineBytes + 4 * kReadSize;
    text_.resize(std::max(end_ + bytes, std::min(text_.size() * 2, cap)));
}

} // namespace batch
