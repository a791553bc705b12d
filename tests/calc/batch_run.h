// Running the batch scorer from its tests: with a text on standard input, as a child with
// descriptors of the test's choosing, or on pipes the test writes and reads.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace wilks::test {

struct BatchRun {
    std::string out, err;
    int status;
};

// Runs the scorer with `arguments` (shell words) and `input` on standard input.
BatchRun Score(const std::string& input, const std::string& arguments = "", const std::string& environment = "LC_ALL=C");

std::string ReadFile(const std::string& path);
std::string TempDir();
std::string Repeat(const std::string& text, int times);

// In a child process: becomes the scorer with `arguments` (through the shell, so that
// WILKS_BATCH may start with an emulator's command).
// WILKS_TEST_PRELOAD in the environment names a library preloaded into the scorer alone.
[[noreturn]] void ExecScorer(const std::vector<std::string>& arguments);

struct ChildRun {
    std::string err;
    int code = -1;   // the exit status, -1 when killed
    int signal = 0;  // the signal that killed it
    long maxRssKb = 0;
};

// Runs the scorer with `arguments`, standard input from `in` and standard output to `out`
// (-1: closed), with LC_ALL=C; standard error goes to a file, or with the output when
// `errorsWithOutput`. `prepare` runs in the child just before the scorer starts.
ChildRun RunChild(const std::vector<std::string>& arguments, int in, int out,
                  const std::function<void()>& prepare = {}, bool errorsWithOutput = false);

// Reads the pipe until `size` bytes have come or the child has stopped writing for a minute.
std::string ReadUntil(int fd, std::size_t size);

// The scorer with its standard input and output on pipes of ours: we write `toScorer` and
// read `fromScorer`. A non-blocking input pipe makes the scorer wait for data itself.
// Its messages go to /dev/null when `quiet`.
struct PipedScorer {
    pid_t pid = -1;
    int toScorer = -1, fromScorer = -1;
};
PipedScorer StartPipedScorer(bool nonBlocking = false, bool quiet = false,
                             const std::vector<std::string>& arguments = {});

// What the scorer writes when `input` comes through a pipe in pieces of 1 to `largestPiece`
// bytes, with a pause of 2 ms after one piece in `pauseOneIn` or so (the scorer finds its
// input waiting), the pieces and pauses drawn from `random`.
std::string ScoreInPausingPieces(const std::string& input, const std::vector<std::string>& arguments,
                                 std::size_t largestPiece, unsigned pauseOneIn, std::mt19937& random);

// `text` as UTF-16 bytes, with or without its byte-order mark.
std::string Utf16(std::u16string_view text, bool littleEndian, bool withMark = true);

bool ValidUtf8(const std::string& text);

} // namespace wilks::test
