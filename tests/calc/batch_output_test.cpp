// The batch scorer's standard output: failed writes, pipes, results written while the
// input waits, running out of memory.
#include <gtest/gtest.h>

#include "batch_run.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

// Standard output that cannot take the results: one message naming it and the error, the
// scorer stops there (no word about the malformed last line), exit status 1. The input is
// a named file, which a closed standard output must not turn into an output.
TEST(BatchOutput, AFailedWriteStopsWithOneMessageAndStatus1)
{
    const std::string dir = TempDir();
    const std::string big = Repeat("0\t100\t700\n", 200'000) + "x\n";
    const std::string small = "0\t100\t700\n";
    const struct {
        const char* name;
        std::function<int()> open; // the child's standard output, -1 for closed
        std::function<void()> prepare;
        int error;
        bool smallToo; // also when all of the output fits the buffer: the last flush fails
        bool wholeRecords = false; // dir/out, written in part, ends with a whole record
    } rows[] = {
        {"/dev/full", [] { return open("/dev/full", O_WRONLY | O_CLOEXEC); }, {}, ENOSPC, true},
        {"closed", [] { return -1; }, {}, EBADF, true},
        {"pipe without a reader, SIGPIPE ignored",
         [] {
             int ends[2];
             pipe2(ends, O_CLOEXEC);
             close(ends[0]);
             return ends[1];
         },
         [] { signal(SIGPIPE, SIG_IGN); }, EPIPE, true},
        {"file over the size limit, SIGXFSZ ignored",
         [dir] { return open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); },
         [] {
             signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{100'000, 100'000};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         EFBIG, false, true},
        // As `ulimit -f` or `prlimit --fsize` leave it: the signal would end the scorer in
        // the middle of a record, with no message.
        {"file over the size limit, SIGXFSZ at its default",
         [dir] { return open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); },
         [] {
             signal(SIGXFSZ, SIG_DFL);
             const rlimit limit{100'001, 100'001};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         EFBIG, false, true},
        {"file over the size limit, SIGXFSZ blocked",
         [dir] { return open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); },
         [] {
             signal(SIGXFSZ, SIG_DFL);
             sigset_t blocked;
             sigemptyset(&blocked);
             sigaddset(&blocked, SIGXFSZ);
             sigprocmask(SIG_BLOCK, &blocked, nullptr);
             const rlimit limit{100'001, 100'001};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         EFBIG, false, true},
    };
    for (const auto& row : rows) {
        for (const std::string* input : {&big, &small}) {
            if (input == &small && !row.smallToo)
                continue;
            SCOPED_TRACE(std::string(row.name) + (input == &big ? ", 200,000 lines" : ", one line"));
            std::ofstream(dir + "/in", std::ios::binary) << *input;
            const int out = row.open();
            const ChildRun run = RunChild({dir + "/in"}, -1, out, row.prepare);
            if (out >= 0)
                close(out);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.err, std::string("wilks-batch: standard output: ") + std::strerror(row.error) + "\n");
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(ReadFile(dir + "/in"), *input);
            if (row.wholeRecords) { // 100,000 bytes is no whole number of 14-byte records
                const std::string out = ReadFile(dir + "/out");
                const std::string record = "426.0124\tОК\n";
                EXPECT_GT(out.size(), 90'000u);
                EXPECT_TRUE(out == Repeat(record, static_cast<int>(out.size() / record.size())))
                    << out.size() << " bytes, ending " << out.substr(out.size() - std::min<std::size_t>(out.size(), 20));
            }
        }
    }
    std::system(("rm -rf " + dir).c_str());
}

TEST(BatchOutput, BrokenPipeWithSigpipeAtItsDefaultEndsTheScorerQuietly)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    close(ends[0]);
    const std::string dir = TempDir();
    std::ofstream(dir + "/in") << "0\t100\t700\n";
    const ChildRun run = RunChild({dir + "/in"}, -1, ends[1]);
    close(ends[1]);
    std::system(("rm -rf " + dir).c_str());
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.err, "");
}

TEST(BatchOutput, HelpThatCannotBeWrittenIsAFailure)
{
    const int out = open("/dev/full", O_WRONLY | O_CLOEXEC);
    const ChildRun run = RunChild({"--help"}, -1, out);
    close(out);
    EXPECT_EQ(run.err, std::string("wilks-batch: standard output: ") + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(run.code, 1);
}

// A result is out as soon as the scorer would wait for more input, not at the end: a
// slow producer's lines are seen one by one, and a scorer killed later has lost nothing.
// The same when the input pipe is non-blocking (the scorer then waits for data itself).
TEST(BatchOutput, ResultsAreWrittenWhileTheInputWaits)
{
    for (const bool nonBlocking : {false, true}) {
        SCOPED_TRACE(nonBlocking ? "non-blocking input" : "blocking input");
        const PipedScorer piped = StartPipedScorer(nonBlocking);
        ASSERT_GT(piped.pid, 0);
        const pid_t scorer = piped.pid;
        const std::string line = "0\t100\t700\n", result = "426.0124\tОК\n";
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(write(piped.toScorer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            EXPECT_EQ(ReadUntil(piped.fromScorer, result.size()), result) << "line " << i + 1;
        }
        close(piped.toScorer);
        EXPECT_EQ(ReadUntil(piped.fromScorer, 1), "");
        close(piped.fromScorer);
        int status = 0;
        waitpid(scorer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// A non-blocking standard output that is full is waited for, not taken for a failure: a
// pipe of one page gets the first 64 KB write only in part, and the next one finds it full.
TEST(BatchOutput, ANonBlockingOutputIsWaitedFor)
{
    const std::string dir = TempDir();
    const std::string lines = Repeat("0\t100\t700\n", 100'000);
    std::ofstream(dir + "/in") << lines;
    int output[2];
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    fcntl(output[1], F_SETPIPE_SZ, 4096);
    fcntl(output[1], F_SETFL, O_NONBLOCK);
    std::fflush(nullptr);
    const pid_t scorer = fork();
    if (scorer == 0) {
        dup2(output[1], 1);
        ExecScorer({dir + "/in"});
    }
    close(output[1]);
    const std::string expected = Repeat("426.0124\tОК\n", 100'000);
    EXPECT_TRUE(ReadUntil(output[0], expected.size() + 1) == expected);
    close(output[0]);
    int status = 0;
    waitpid(scorer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::system(("rm -rf " + dir).c_str());
}

// With standard error and output in one place, a message about line N comes after the
// results of lines 1 to N and before that of line N + 1.
TEST(BatchOutput, MessagesFollowTheResultsBeforeThem)
{
    const std::string dir = TempDir();
    std::ofstream(dir + "/a") << "0\t100\t700\nx\t1\t2\n0\t100\t700\n";
    std::ofstream(dir + "/b") << "1\t60\t400\n";
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const ChildRun run = RunChild({dir + "/a", dir + "/missing", dir + "/b"}, -1, out, {}, true);
    close(out);
    EXPECT_EQ(ReadFile(dir + "/out"),
              "426.0124\tОК\n"
              "\tunknown sex: expected 0, 1, МУЖ or ЖЕН\n"
              "wilks-batch: " + dir + "/a:2: unknown sex \"x\": expected 0, 1, МУЖ or ЖЕН\n"
              "426.0124\tОК\n"
              "wilks-batch: " + dir + "/missing: No such file or directory\n"
              "445.9548\tОК\n"
              "wilks-batch: 1 of 4 lines not scored: 1 \"unknown sex\"\n");
    EXPECT_EQ(run.code, 1);
    std::system(("rm -rf " + dir).c_str());
}

// Memory running out at each allocation of a run in turn, that one alone or it and every
// later one: the output written is the whole run's up to a whole line, and the scorer
// either noticed nothing (the same output, messages and status) or exits 1 with a message
// that says memory ran out; never a crash. Allocations are made to fail by a library
// preloaded into the scorer.
TEST(BatchOutput, RunningOutOfMemoryAnywhereEndsOnAWholeLineWithStatus1)
{
#ifndef WILKS_FAILING_ALLOCATION
    GTEST_SKIP() << "allocations are made to fail with glibc only, and not under sanitizers or emulators";
#else
    const std::string dir = TempDir();
    // Every kind of line and message: results, a malformed line, numbers that cannot be
    // read (more than get a message), the separator hint, an input that cannot be opened.
    std::ofstream(dir + "/in", std::ios::binary) << "0\t100\t700\n1\t60\t400\nx\t1\t2\n0\t82,5\t600\n"
                                                 << Repeat("0\t\t700\n", 12) << "1\t60\t400\n";
    std::ofstream(dir + "/in2", std::ios::binary) << "0\t100\t700\n";
    // A table: rows held for the separator, malformed ones, a quoted record of two lines,
    // a quote that never closes.
    std::ofstream(dir + "/table", std::ios::binary) << "Name;Пол;Вес;Сумма;Дисциплина\nA;М;100;500;SBD\n;;;;\n"
                                                    << "B;Q;1;2;B\n\"C\nD\";Ж;60,5;x;Присед\nE;М\nF;М;90;600;\"X\n";
    const std::vector<std::string> runs[] = {
        {"--precision", "2", "--hex", dir + "/in", dir + "/missing", dir + "/in2"},
        {"--separator=,", dir + "/in"},
        {"--help"},
        {"--table", "--formula", "wilks,dots,gl", dir + "/table", dir + "/table"},
    };
    struct Outcome {
        std::string out, err;
        int code, signal;
    };
    const auto run = [&](const std::vector<std::string>& arguments, const char* variable, long long allocation) {
        const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const std::string number = std::to_string(allocation);
        const ChildRun child = RunChild(arguments, -1, out, [&] {
            setenv("WILKS_TEST_PRELOAD", WILKS_FAILING_ALLOCATION, 1);
            const bool counting = std::strcmp(variable, "WILKS_COUNT_ALLOCATIONS") == 0;
            setenv(variable, (counting ? dir + "/count" : number).c_str(), 1);
        });
        close(out);
        return Outcome{ReadFile(dir + "/out"), child.err, child.code, child.signal};
    };
    const std::string outOfMemory = std::string(": ") + std::strerror(ENOMEM) + "\n";
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments.front());
        const Outcome whole = run(arguments, "WILKS_COUNT_ALLOCATIONS", 0);
        const long long allocations = std::atoll(ReadFile(dir + "/count").c_str());
        ASSERT_GT(allocations, 0);
        ASSERT_EQ(whole.signal, 0);
        std::printf("%s: %lld allocations, each made to fail\n", arguments.front().c_str(), allocations);
        for (const char* variable : {"WILKS_FAIL_ALLOCATION", "WILKS_FAIL_FROM"}) {
            for (long long allocation = 1; allocation <= allocations; ++allocation) {
                SCOPED_TRACE(std::string(variable) + "=" + std::to_string(allocation));
                const Outcome failed = run(arguments, variable, allocation);
                EXPECT_EQ(failed.signal, 0) << failed.err;
                EXPECT_TRUE(failed.out.empty() || failed.out.back() == '\n') << failed.out;
                EXPECT_EQ(whole.out.compare(0, failed.out.size(), failed.out), 0) << failed.out;
                if (failed.out == whole.out && failed.err == whole.err) {
                    EXPECT_EQ(failed.code, whole.code);
                    continue;
                }
                EXPECT_EQ(failed.code, 1);
                EXPECT_TRUE(failed.err.size() >= outOfMemory.size() &&
                            failed.err.compare(failed.err.size() - outOfMemory.size(), outOfMemory.size(),
                                               outOfMemory) == 0)
                    << failed.err;
                std::size_t start = 0;
                for (std::size_t end; (end = failed.err.find('\n', start)) != std::string::npos; start = end + 1)
                    EXPECT_EQ(failed.err.compare(start, 13, "wilks-batch: "), 0) << failed.err;
            }
        }
    }
    std::system(("rm -rf " + dir).c_str());
#endif
}

} // namespace
