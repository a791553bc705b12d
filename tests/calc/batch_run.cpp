#include "batch_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace wilks::test {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

BatchRun Score(const std::string& input, const std::string& arguments, const std::string& environment)
{
    char dir[] = "/tmp/wilks-batch-test-XXXXXX";
    const std::string base = mkdtemp(dir);
    std::ofstream(base + "/in", std::ios::binary) << input;
    const std::string command = "env " + environment + " " WILKS_BATCH " " + arguments + " < " + base + "/in > " +
                                base + "/out 2> " + base + "/err";
    const int status = std::system(command.c_str());
    BatchRun run{ReadFile(base + "/out"), ReadFile(base + "/err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    std::system(("rm -rf " + base).c_str());
    return run;
}

std::string TempDir()
{
    char dir[] = "/tmp/wilks-batch-test-XXXXXX";
    return mkdtemp(dir);
}

void ExecScorer(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{"sh", "-c",
                                   std::getenv("WILKS_TEST_PRELOAD") != nullptr
                                       ? "exec env LD_PRELOAD=\"$WILKS_TEST_PRELOAD\" " WILKS_BATCH " \"$@\""
                                       : "exec " WILKS_BATCH " \"$@\"",
                                   "sh"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    setenv("LC_ALL", "C", 1);
    execv("/bin/sh", argv.data());
    _exit(127);
}

ChildRun RunChild(const std::vector<std::string>& arguments, int in, int out, const std::function<void()>& prepare,
                  bool errorsWithOutput)
{
    const std::string dir = TempDir();
    const std::string errPath = dir + "/err";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Out of the way of 0, 1 and 2 first, then into place.
        const int movedIn = in >= 0 ? fcntl(in, F_DUPFD, 10) : -1;
        const int movedOut = out >= 0 ? fcntl(out, F_DUPFD, 10) : -1;
        const int movedErr = fcntl(errorsWithOutput && out >= 0 ? out : err, F_DUPFD, 10);
        movedIn >= 0 ? dup2(movedIn, 0) : close(0);
        movedOut >= 0 ? dup2(movedOut, 1) : close(1);
        dup2(movedErr, 2);
        for (int fd : {movedIn, movedOut, movedErr, err})
            if (fd > 2)
                close(fd);
        if (prepare)
            prepare();
        ExecScorer(arguments);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildRun run{ReadFile(errPath), WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                 WIFSIGNALED(status) ? WTERMSIG(status) : 0, usage.ru_maxrss};
    std::system(("rm -rf " + dir).c_str());
    return run;
}

std::string Repeat(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

std::string ScoreInPausingPieces(const std::string& input, const std::vector<std::string>& arguments,
                                 std::size_t largestPiece, unsigned pauseOneIn, std::mt19937& random)
{
    const PipedScorer piped = StartPipedScorer(false, true, arguments);
    if (piped.pid <= 0)
        return "(the scorer did not start)";
    std::string got;
    std::thread reader([&] { got = ReadUntil(piped.fromScorer, std::string::npos); });
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t size = std::min<std::size_t>(1 + random() % largestPiece, input.size() - at);
        if (write(piped.toScorer, input.data() + at, size) != static_cast<ssize_t>(size))
            break;
        at += size;
        if (random() % pauseOneIn == 0)
            usleep(2000); // the scorer finds the input waiting
    }
    close(piped.toScorer);
    reader.join();
    close(piped.fromScorer);
    waitpid(piped.pid, nullptr, 0);
    return got;
}

std::string ReadUntil(int fd, std::size_t size)
{
    std::string got;
    char buffer[4096];
    while (got.size() < size) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 60'000) <= 0)
            break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

PipedScorer StartPipedScorer(bool nonBlocking, bool quiet, const std::vector<std::string>& arguments)
{
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        return {};
    if (nonBlocking)
        fcntl(input[0], F_SETFL, O_NONBLOCK);
    std::fflush(nullptr);
    const pid_t scorer = fork();
    if (scorer == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        if (quiet)
            dup2(open("/dev/null", O_WRONLY | O_CLOEXEC), 2);
        ExecScorer(arguments);
    }
    close(input[0]);
    close(output[1]);
    return {scorer, input[1], output[0]};
}

std::string Utf16(std::u16string_view text, bool littleEndian, bool withMark)
{
    std::string bytes;
    for (const char16_t unit : std::u16string(withMark ? u"\uFEFF" : u"") + std::u16string(text)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

bool ValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80                ? 1
                           : c >= 0xC2 && c < 0xE0 ? 2
                           : c >= 0xE0 && c < 0xF0 ? 3
                           : c >= 0xF0 && c < 0xF5 ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

} // namespace wilks::test
