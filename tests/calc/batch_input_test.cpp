// The batch scorer's input: files that cannot be read or are its own output, lines too
// long, memory whatever comes in, messages that quote what they are about.
#include <gtest/gtest.h>

#include "batch_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace wilks::test;

// An input that cannot be read is named with the system's reason; the others are scored.
TEST(BatchInput, ReadErrorsAreReportedAndTheOtherInputsScored)
{
    const std::string dir = TempDir();
    const std::string good = dir + "/good";
    std::ofstream(good) << "0\t100\t700\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::function<int()> input; // standard input, -1 for closed
        std::string err;
    } rows[] = {
        {"a directory", {dir, good}, [] { return -1; }, dir + ": " + std::strerror(EISDIR)},
        {"a directory as standard input", {"-", good}, [dir] { return open(dir.c_str(), O_RDONLY | O_CLOEXEC); },
         std::string("<stdin>: ") + std::strerror(EISDIR)},
        {"a read failing with EIO", {"/proc/self/mem", good}, [] { return -1; },
         std::string("/proc/self/mem: ") + std::strerror(EIO)},
        {"closed standard input", {"-", good}, [] { return -1; }, std::string("<stdin>: ") + std::strerror(EBADF)},
        {"closed standard input named /dev/stdin", {"/dev/stdin", good}, [] { return -1; },
         std::string("/dev/stdin: ") + std::strerror(EBADF)},
        {"closed standard input named /dev/fd/0", {"/dev/fd/0", good}, [] { return -1; },
         std::string("/dev/fd/0: ") + std::strerror(EBADF)},
        // Under any other name too: it must not read as an empty input.
        {"closed standard input named /proc/self/fd/0", {"/proc/self/fd/0", good}, [] { return -1; },
         std::string("/proc/self/fd/0: ") + std::strerror(EBADF)},
        {"a file name with a line end, an escape sequence and a byte that is not UTF-8",
         {dir + "/no\nfile\x1B[2J\xFF\\", good}, [] { return -1; },
         dir + "/no\\x0Afile\\x1B[2J\\xFF\\\\: " + std::strerror(ENOENT)},
        {"a missing file", {dir + "/missing", good}, [] { return -1; },
         dir + "/missing: " + std::strerror(ENOENT)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int in = row.input();
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const ChildRun run = RunChild(row.arguments, in, out);
        close(out);
        if (in >= 0)
            close(in);
        EXPECT_EQ(run.err, "wilks-batch: " + row.err + "\n");
        EXPECT_EQ(ReadFile(dir + "/out"), "426.0124\tОК\n");
        EXPECT_EQ(run.code, 1);
    }
    // A closed standard input that is not used is no error, and /dev/null stays an empty
    // input.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{good},
                                                      std::vector<std::string>{"/dev/null", good}}) {
        SCOPED_TRACE(arguments.front());
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const ChildRun run = RunChild(arguments, -1, out);
        close(out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(ReadFile(dir + "/out"), "426.0124\tОК\n");
        EXPECT_EQ(run.code, 0);
    }
    std::system(("rm -rf " + dir).c_str());
}

// `wilks-batch meet >> meet` would read its own results for as long as the disk lasts.
TEST(BatchInput, AnInputThatIsTheOutputFileIsNotRead)
{
    const std::string dir = TempDir();
    std::ofstream(dir + "/meet") << "0\t100\t700\n";
    std::ofstream(dir + "/other") << "1\t60\t400\n";
    for (const bool asStandardInput : {false, true}) {
        SCOPED_TRACE(asStandardInput ? "as standard input" : "named");
        const int out = open((dir + "/meet").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const int in = asStandardInput ? open((dir + "/meet").c_str(), O_RDONLY | O_CLOEXEC) : -1;
        const ChildRun run = RunChild({asStandardInput ? "-" : dir + "/meet", dir + "/other"}, in, out);
        close(out);
        if (in >= 0)
            close(in);
        EXPECT_EQ(run.err, "wilks-batch: " + (asStandardInput ? std::string("<stdin>") : dir + "/meet") +
                               ": input file is output file\n");
        EXPECT_EQ(run.code, 1);
    }
    EXPECT_EQ(ReadFile(dir + "/meet"), "0\t100\t700\n445.9548\tОК\n445.9548\tОК\n");
    std::system(("rm -rf " + dir).c_str());
}

// Standard output's own pipe named as an input (or given as standard input) would wait
// for ever for what only the scorer could write: refused, the other inputs scored. An
// alarm ends a scorer that hangs all the same.
TEST(BatchInput, AnInputThatIsTheOutputPipeIsRefused)
{
    const std::string dir = TempDir();
    const std::string good = dir + "/good";
    std::ofstream(good) << "0\t100\t700\n";
    const std::string refused = ": input is the pipe standard output writes to\n";
    const struct {
        std::vector<std::string> arguments;
        bool standardInputIsThePipe;
        std::string err;
    } rows[] = {
        {{"/proc/self/fd/1", good}, false, "wilks-batch: /proc/self/fd/1" + refused},
        {{"/dev/stdout", good, "/dev/fd/1"}, false, "wilks-batch: /dev/stdout" + refused + "wilks-batch: /dev/fd/1" + refused},
        {{"-", good}, true, "wilks-batch: <stdin>" + refused},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.front());
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        const ChildRun run = RunChild(row.arguments, row.standardInputIsThePipe ? ends[0] : -1, ends[1],
                                      [] { alarm(30); });
        close(ends[1]);
        EXPECT_EQ(ReadUntil(ends[0], 1000), "426.0124\tОК\n");
        close(ends[0]);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.code, 1);
    }
    std::system(("rm -rf " + dir).c_str());
}

// 16 MB to the byte, line end not counted; longer lines are read through and reported,
// and the lines after them scored.
TEST(BatchInput, LinesOverTheLengthLimitAreReportedAndSkipped)
{
    constexpr std::size_t kLimit = std::size_t{16} << 20;
    // "0", a tab, leading zeros, "100", a tab, "700": exactly `length` bytes, 426.0124.
    const auto line = [](std::size_t length) { return "0\t" + std::string(length - 9, '0') + "100\t700"; };
    const BatchRun run = Score(line(kLimit) + "\n" + line(kLimit + 1) + "\n" + line(kLimit) + "\r\n" +
                               line(kLimit + 1) + "\r\n" + std::string(20 << 20, '7') + "\n0\t100\t700\n" +
                               line(kLimit + 1));
    const std::string tooLong = "line too long: over 16 MB (16777216 bytes)";
    EXPECT_EQ(run.out, "426.0124\tОК\n\t" + tooLong + "\n426.0124\tОК\n\t" + tooLong + "\n\t" + tooLong +
                           "\n426.0124\tОК\n\t" + tooLong + "\n");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:2: " + tooLong + "\nwilks-batch: <stdin>:4: " + tooLong +
                           "\nwilks-batch: <stdin>:5: " + tooLong + "\nwilks-batch: <stdin>:7: " + tooLong +
                           "\nwilks-batch: 4 of 7 lines not scored: 4 \"line too long\"\n");
    EXPECT_EQ(run.status, 1);
}

// Input with no line end at all, or a huge line, cannot make the scorer's memory grow
// past the one line it keeps: it runs under an address-space limit, fed through a pipe.
TEST(BatchInput, MemoryStaysBoundedWhateverTheInput)
{
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    const std::string dir = TempDir();
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::fflush(nullptr);
    const pid_t writer = fork();
    if (writer == 0) {
        signal(SIGPIPE, SIG_IGN);
        close(input[0]);
        const std::string zeros(1 << 20, '\0'), sevens(1 << 20, '7');
        bool good = true;
        for (int i = 0; i < 256 && good; ++i) // 256 MB and no line end
            good = write(input[1], zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
        const std::string middle = "\n0\t100\t700\n";
        good = good && write(input[1], middle.data(), middle.size()) > 0;
        for (int i = 0; i < 20 && good; ++i)
            good = write(input[1], sevens.data(), sevens.size()) == static_cast<ssize_t>(sevens.size());
        const std::string last = "\n1\t60\t400";
        good = good && write(input[1], last.data(), last.size()) > 0;
        _exit(good ? 0 : 1);
    }
    close(input[1]);
    const ChildRun run = RunChild({}, input[0], out, [] {
#ifndef WILKS_BATCH_UNLIMITED // sanitizers and emulators reserve far more address space than they use
        const rlimit limit{128 << 20, 128 << 20};
        setrlimit(RLIMIT_AS, &limit);
#endif
    });
    close(input[0]);
    close(out);
    waitpid(writer, nullptr, 0);
    const std::string tooLong = "line too long: over 16 MB (16777216 bytes)";
    EXPECT_EQ(ReadFile(dir + "/out"), "\t" + tooLong + "\n426.0124\tОК\n\t" + tooLong + "\n445.9548\tОК\n");
    EXPECT_EQ(run.err, "wilks-batch: <stdin>:1: " + tooLong + "\nwilks-batch: <stdin>:3: " + tooLong +
                           "\nwilks-batch: 2 of 4 lines not scored: 2 \"line too long\"\n");
    EXPECT_EQ(run.code, 1);
#ifndef WILKS_BATCH_UNLIMITED
    EXPECT_LT(run.maxRssKb, 64 << 10);
#endif
    std::system(("rm -rf " + dir).c_str());
}

// Out of memory (here an address-space limit): the results so far are kept, a message
// names the line, the status is 1. With room for the longest line's buffer beside a
// smaller one, the too-long line is read through and the rest scored.
TEST(BatchInput, RunningOutOfMemoryKeepsWhatWasScored)
{
#ifdef WILKS_BATCH_UNLIMITED // sanitizers and emulators reserve far more address space than they use
    GTEST_SKIP() << "no address-space limit under sanitizers or emulators";
#else
    const std::string dir = TempDir();
    std::ofstream(dir + "/in", std::ios::binary) << Repeat("0\t100\t700\n", 1000) << "0\t"
                                                 << std::string(16'777'300, ' ') << "100\t700\n1\t60\t400\n";
    const std::string tooLong = "line too long: over 16 MB (16777216 bytes)";
    const struct {
        rlim_t limit;
        std::string out, err;
        int code;
    } rows[] = {
        {48 << 20, Repeat("426.0124\tОК\n", 1000) + "\t" + tooLong + "\n445.9548\tОК\n",
         "wilks-batch: " + dir + "/in:1001: " + tooLong + "\nwilks-batch: 1 of 1002 lines not scored: 1 \"line too long\"\n",
         1},
        {20 << 20, Repeat("426.0124\tОК\n", 1000),
         "wilks-batch: " + dir + "/in:1001: " + std::strerror(ENOMEM) + "\n", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.limit);
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const rlim_t limit = row.limit;
        const ChildRun run = RunChild({dir + "/in"}, -1, out, [limit] {
            const rlimit as{limit, limit};
            setrlimit(RLIMIT_AS, &as);
        });
        close(out);
        EXPECT_TRUE(ReadFile(dir + "/out") == row.out) << ReadFile(dir + "/out").size() << " bytes";
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.code, row.code);
    }
    std::system(("rm -rf " + dir).c_str());
#endif
}

TEST(BatchInput, MalformedLineMessagesQuoteTheOffendingText)
{
    const struct {
        std::string line;
        std::string message;
    } rows[] = {
        {"x\t1\t2", "unknown sex \"x\": expected 0, 1, МУЖ or ЖЕН"},
        {"муж\t1\t2", "unknown sex \"муж\": expected 0, 1, МУЖ or ЖЕН"},
        {"МУЖ\xC2\xA0\t1\t2", "unknown sex \"МУЖ\\u00A0\": expected 0, 1, МУЖ or ЖЕН"},
        {"\"\\\x01\xFF\x7F\x1B\t1\t2", "unknown sex \"\\\"\\\\\\x01\\xFF\\x7F\\x1B\": expected 0, 1, МУЖ or ЖЕН"},
        {"", "expected 3 or 4 tab-separated fields (sex, body weight, total, age), found 1 in \"\""},
        {"0\t100", "expected 3 or 4 tab-separated fields (sex, body weight, total, age), found 2 in \"0\\t100\""},
        {std::string(40, 'a') + "\t1\t2", "unknown sex \"" + std::string(40, 'a') + "\": expected 0, 1, МУЖ or ЖЕН"},
        {std::string(41, 'a') + "\t1\t2", "unknown sex \"" + std::string(40, 'a') + "\"...: expected 0, 1, МУЖ or ЖЕН"},
        {Repeat("Ж", 45) + "\t1\t2", "unknown sex \"" + Repeat("Ж", 40) + "\"...: expected 0, 1, МУЖ or ЖЕН"},
        {"\xD0\t1\t2", "unknown sex \"\\xD0\": expected 0, 1, МУЖ or ЖЕН"},
        {"\xED\xA0\x80\t1\t2", "unknown sex \"\\xED\\xA0\\x80\": expected 0, 1, МУЖ or ЖЕН"},
    };
    for (const auto& row : rows) {
        const BatchRun run = Score(row.line + "\n");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "wilks-batch: <stdin>:1: " + row.message + "\n");
        EXPECT_EQ(run.status, 1);
    }
}

// A number that cannot be read keeps the calculator's status, and the first ten such
// lines are named on standard error with the text quoted and escaped: a no-break space or
// a unit cannot be seen in the record. Then one line counts the others.
TEST(BatchInput, UnreadableNumbersAreNamedWithTheirText)
{
    const struct {
        std::string line, message;
    } rows[] = {
        {"0\t82,5\t1\xC2\xA0" "002,5", "total \"1\\u00A0002,5\" is not a number"}, // grouped as ru-RU spreadsheets do
        {"0\t82,5 кг\t600", "body weight \"82,5 кг\" is not a number"},
        {"1\t60\xC2\xA0\t400", "body weight \"60\\u00A0\" is not a number"},
        {"1\t60\t400\x1B[2J", "total \"400\\x1B[2J\" is not a number"},
        {"0\t\t", "body weight \"\" and total \"\" are not numbers"},
        {"0\t" + std::string(50, '1') + "x\t600", "body weight \"" + std::string(40, '1') + "\"... is not a number"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        const BatchRun run = Score(row.line + "\n", "--separator ,");
        EXPECT_EQ(run.out, "\tДанные введены не полностью или неверно\n");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "wilks-batch: <stdin>:1: " + row.message + "\n");
        EXPECT_EQ(run.status, 0);
    }
    // Thirteen such lines among good ones: ten named, three counted.
    std::string input, out, err;
    for (int i = 1; i <= 13; ++i) {
        input += "0\t100\t700\n0\t" + std::to_string(i) + "kg\t700\n";
        out += "426.0124\tОК\n\tДанные введены не полностью или неверно\n";
        if (i <= 10)
            err += "wilks-batch: <stdin>:" + std::to_string(2 * i) + ": body weight \"" + std::to_string(i) +
                   "kg\" is not a number\n";
    }
    const BatchRun run = Score(input);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err + "wilks-batch: 3 more lines whose numbers could not be read not shown\n"
                             "wilks-batch: 13 of 26 lines not scored: 13 \"Данные введены не полностью или неверно\"\n");
    EXPECT_EQ(run.status, 0);
}

} // namespace
