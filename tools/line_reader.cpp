#include "line_reader.h"

#include "system_io.h"
#include "text_encodings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace batch {
namespace {

constexpr std::size_t kReadSize = 1 << 16;

} // namespace

LineReader::LineReader(int fd, Waiter& waiter, const Options& options)
    : fd_(fd), waiter_(waiter), options_(options), raw_(kReadSize), text_(kReadSize * 2)
{
}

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
            if (tooLong)
                Drop(begin, lineEnd);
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
        if (skipping_) { // the line is lost anyway: keep nothing of it
            Drop(begin_, end_);
            begin_ = scanned_ = end_ = 0;
        }
        if (ended_) {
            const bool tooLong = skipping_ || end_ - begin_ > kMaxLineBytes;
            skipping_ = false;
            // A lone NUL after the last line end is the rest of a UTF-16LE "\n\0" that
            // was not recognised: no line of its own.
            const bool nulAfterLineEnd = end_ - begin_ == 1 && text_[begin_] == '\0' && afterNewline_;
            if ((begin_ == end_ || nulAfterLineEnd) && !tooLong)
                return Result::End;
            if (tooLong)
                Drop(begin_, end_);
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
    if (!encodingKnown_ && !DetectEncoding(inputEnded_))
        return 1;
    const std::size_t before = end_;
    Decode(inputEnded_);
    return end_ > before || !inputEnded_ ? 1 : 0;
}

void LineReader::Drop(std::size_t begin, std::size_t end)
{
    if (options_.dropped != nullptr && end > begin)
        options_.dropped->Dropped(std::string_view(text_.data() + begin, end - begin));
}

// A byte-order mark of an encoding the choice allows, skipped; false while the bytes so far
// may still become one (`waiting`).
bool LineReader::SkipByteOrderMark(bool atEnd, bool& waiting)
{
    const std::string_view start(raw_.data(), rawSize_);
    const EncodingChoice choice = options_.encoding;
    const struct {
        std::string_view mark;
        TextEncoding encoding;
        bool allowed;
    } marks[] = {
        {"\xEF\xBB\xBF", TextEncoding::Utf8, choice == EncodingChoice::Detect || choice == EncodingChoice::Utf8},
        {"\xFF\xFE", TextEncoding::Utf16LE, choice == EncodingChoice::Detect || choice == EncodingChoice::Utf16},
        {"\xFE\xFF", TextEncoding::Utf16BE, choice == EncodingChoice::Detect || choice == EncodingChoice::Utf16},
    };
    waiting = false;
    for (const auto& m : marks) {
        if (!m.allowed)
            continue;
        if (start.size() < m.mark.size() && !atEnd && m.mark.substr(0, start.size()) == start)
            waiting = true;
        if (start.substr(0, m.mark.size()) == m.mark) {
            encoding_ = m.encoding;
            hadByteOrderMark_ = true;
            std::memmove(raw_.data(), raw_.data() + m.mark.size(), rawSize_ - m.mark.size());
            rawSize_ -= m.mark.size();
            return true;
        }
    }
    return false;
}

// Decides once enough of the start has come: a byte-order mark, the encoding forced, UTF-16
// without a mark, Windows-1251 from the first line where asked, or UTF-8.
bool LineReader::DetectEncoding(bool atEnd)
{
    if (rawSize_ == 0 && !atEnd)
        return false;
    bool waiting = false;
    if (SkipByteOrderMark(atEnd, waiting)) {
        encodingKnown_ = true;
        return true;
    }
    if (waiting)
        return false;
    const std::string_view start(raw_.data(), rawSize_);
    const bool complete = atEnd || rawSize_ == raw_.size();
    const EncodingChoice choice = options_.encoding;
    if (choice == EncodingChoice::Utf8 || choice == EncodingChoice::Windows1251) {
        encoding_ = choice == EncodingChoice::Utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1251;
    } else {
        const Utf16Guess guess = GuessUtf16(start, complete);
        if (guess == Utf16Guess::Undecided)
            return false;
        if (guess != Utf16Guess::NotUtf16 || choice == EncodingChoice::Utf16) {
            encoding_ = guess == Utf16Guess::BigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        } else if (options_.windows1251FromFirstLine) {
            const std::size_t lineEnd = start.find_first_of("\r\n");
            if (lineEnd == std::string_view::npos && !complete)
                return false; // the header is read whole before anything is written anyway
            const std::string_view line = start.substr(0, lineEnd);
            const bool utf8 = IsUtf8(line, lineEnd == std::string_view::npos && !atEnd);
            encoding_ = !utf8 && LooksLikeWindows1251(line) ? TextEncoding::Windows1251 : TextEncoding::Utf8;
        } else {
            encoding_ = TextEncoding::Utf8;
        }
    }
    encodingKnown_ = true;
    return true;
}

void LineReader::Decode(bool atEnd)
{
    if (encoding_ == TextEncoding::Utf8) {
        MakeRoom(rawSize_);
        std::memcpy(text_.data() + end_, raw_.data(), rawSize_);
        end_ += rawSize_;
        rawSize_ = 0;
        return;
    }
    if (encoding_ != TextEncoding::Windows1251) {
        DecodeUtf16(atEnd);
        return;
    }
    MakeRoom(rawSize_ * 3); // Cyrillic letters take two bytes of UTF-8, "№" and "€" three
    char* out = text_.data() + end_;
    for (std::size_t i = 0; i < rawSize_; ++i) {
        const unsigned char c = static_cast<unsigned char>(raw_[i]);
        if (c < 0x80)
            *out++ = static_cast<char>(c);
        else
            out = AppendUtf8(out, Windows1251Character(c));
    }
    end_ = static_cast<std::size_t>(out - text_.data());
    rawSize_ = 0;
}

void LineReader::DecodeUtf16(bool atEnd)
{
    // Two bytes give at most three of UTF-8, a surrogate pair's four give four, and a
    // lone last byte gives the three of U+FFFD.
    MakeRoom(rawSize_ / 2 * 3 + 3);
    const auto* b = reinterpret_cast<const unsigned char*>(raw_.data());
    const bool little = encoding_ == TextEncoding::Utf16LE;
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
                code = kReplacementCharacter;
            } else if (const unsigned low = unit(i + 2); low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                used = 4;
            } else {
                code = kReplacementCharacter;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            code = kReplacementCharacter;
        }
        out = AppendUtf8(out, code);
        i += used;
    }
    if (atEnd && i < rawSize_) {
        out = AppendUtf8(out, kReplacementCharacter);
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
