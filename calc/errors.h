// Failures are exceptions, each carrying the message the user may be shown.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace wilks {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that is not a number: "'%s' is not a valid floating point value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// total x 500 left the extended range.
class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};

// The message as the error box shows it: a full stop is appended when the last
// character sorts after "." ("Floating point overflow" -> "Floating point overflow."),
// and not when it is "." or punctuation before it ("Done!" stays). In UTF-8 every byte
// of a non-ASCII character is above ".", so the last byte decides.
std::string WithClosingFullStop(std::string_view message);

} // namespace wilks
